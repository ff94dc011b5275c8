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
