import { describe, expect, it } from "vitest";
import { frameTime } from "../shell/shared";
import { EditorSession } from "./editor-session";
import { mediaVideo } from "./test-video";

function sessionWith(duration: number, currentTime = 0) {
  const session = new EditorSession();
  session.player = mediaVideo({ duration, currentTime });
  session.duration.set(Number.isNaN(duration) ? 0 : duration);
  return session;
}

describe("seekTo and stepBy", () => {
  it("do nothing before the duration is known", () => {
    const session = sessionWith(NaN, 0);
    expect(session.seekTo(4)).toBeUndefined();
    session.stepBy(-1);
    expect(session.player!.currentTime).toBe(0);
    expect(session.clock.get()).toBeNull();
  });

  it.each([
    ["a step back from the first frame wraps to the last", 0, -2, 200 - frameTime],
    ["a step back from 1 s stops at 0", 1, -2, 0],
    ["an end step forward from 50 s lands on the last frame", 50, Infinity, 200 - frameTime],
    ["an end step forward from the last frame wraps to 0", 200 - frameTime, Infinity, 0],
    ["one frame forward", 10, frameTime, 10 + frameTime],
  ])("%s", (_, from, step, expected) => {
    const session = sessionWith(200, from);
    session.stepBy(step);
    expect(session.player!.currentTime).toBeCloseTo(expected, 9);
    // The read-out and the hover line follow the seek at once.
    expect(session.clock.get()).toBe(session.player!.currentTime);
    expect(session.hover.get()).toBeCloseTo(expected / 200, 9);
  });

  it("seeks without wrap only within the video", () => {
    const session = sessionWith(10, 0);
    expect(session.seekTo(-3, false)).toBe(0);
    expect(session.seekTo(4, false)).toBe(4);
  });
});

describe("presented frames", () => {
  it("update the read-out and, while previewing, keep the player inside the range", () => {
    const session = sessionWith(10, 1);
    session.setRange(0.2, 0.4);
    session.presentFrame(1);
    expect([session.clock.get(), session.progress.get(), session.player!.currentTime]).toEqual([1, 1, 1]);

    session.togglePreview();
    session.presentFrame(1);
    expect(session.player!.currentTime).toBeCloseTo(2 + frameTime, 9);

    session.dispatch("stop-preview");
    session.player!.currentTime = 5;
    session.presentFrame(5);
    expect(session.player!.currentTime).toBe(5);
  });

  it("restartClip seeks to the range start and plays the preview", () => {
    const session = sessionWith(10, 7);
    session.setRange(0.3, 0.6);
    session.restartClip();
    expect(session.player!.currentTime).toBeCloseTo(3, 9);
    expect(session.playback.get()).toMatchObject({ paused: false, previewing: true });
  });
});

describe("with the video's own frames", () => {
  // 24 fps whose first frame comes late, as in a transport stream.
  const frames = Array.from({ length: 48 }, (_, i) => 0.1 + i / 24);

  function framedSession(currentTime: number) {
    const session = sessionWith(2.1, currentTime);
    session.setFrames(frames);
    return session;
  }

  it("holds the frame the player shows when paused, and gives the position back on playing", () => {
    const session = framedSession(1.03);
    expect(session.held.get()).toBe(22);
    expect(session.position()).toBe(frames[22]);
    expect(session.clock.get()).toBe(frames[22]);
    // The player's reports of what it presents do not move a held frame.
    session.presentFrame(0.5);
    session.timeUpdate();
    expect(session.clock.get()).toBe(frames[22]);

    session.togglePlay();
    expect(session.held.get()).toBeNull();
    session.player!.currentTime = 1.5;
    expect(session.position()).toBe(1.5);
  });

  it.each([
    ["steps one frame forward", 10, 1, 11],
    ["steps one frame back", 10, -1, 9],
    ["wraps from the last frame to the first", 47, 1, 0],
    ["wraps from the first frame to the last", 0, -1, 47],
  ] as const)("%s", (_, from, direction, to) => {
    const session = framedSession(frames[from]);
    session.stepFrame(direction);
    expect(session.held.get()).toBe(to);
    expect(session.player!.currentTime).toBe(frames[to]);
    expect(session.clock.get()).toBe(frames[to]);
  });

  it("lands seeks and jumps on frames", () => {
    const session = framedSession(0);
    session.jumpTo(0.5);
    expect(session.held.get()).toBe(22);
    expect(session.seekTo(Infinity)).toBe(frames[47]);
    expect(session.seekTo(-1, false)).toBe(frames[0]);
  });

  it("forgets them for another video", () => {
    const session = framedSession(1);
    session.setFrames(null);
    expect(session.held.get()).toBeNull();
    session.stepFrame(1);
    expect(session.player!.currentTime).toBeCloseTo(1 + frameTime, 9);
  });
});
