import { describe, expect, it } from "vitest";
import { playbackReducer, type Playback, type PlaybackAction } from "./playback";

const state = (paused: boolean, previewing: boolean): Playback => ({ paused, muted: false, previewing });

describe("playbackReducer", () => {
  it.each<[string, Playback, PlaybackAction, Playback]>([
    ["play", state(true, false), "toggle-play", state(false, false)],
    ["starting the preview plays", state(true, false), "toggle-preview", state(false, true)],
    ["stopping a running preview pauses", state(false, true), "toggle-preview", state(true, false)],
    ["a paused preview is left paused", state(true, true), "toggle-preview", state(true, false)],
    ["restarting the clip plays the preview", state(true, false), "restart-clip", state(false, true)],
    ["scrubbing ends the preview and keeps playing", state(false, true), "stop-preview", state(false, false)],
  ])("%s", (_, from, action, expected) => {
    expect(playbackReducer(from, action)).toEqual(expected);
  });

  it("toggles the sound alone", () => {
    expect(playbackReducer(state(false, true), "toggle-mute")).toEqual({ paused: false, muted: true, previewing: true });
  });

  it("refuses other actions", () => {
    expect(() => playbackReducer(state(true, false), "rewind" as PlaybackAction)).toThrow("Unsupported action");
  });
});
