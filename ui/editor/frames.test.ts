import { describe, expect, it } from "vitest";
import { clipSpan, frameAt, frameStep, keyFrameAtOrBefore, seekFrame } from "./frames";

// 30 fps from 0; a variable rate; a stream whose first frame is late (a transport stream, an MP4
// whose video starts after an empty edit); 29.97 fps in a 1/90000 time base.
const steady = Array.from({ length: 10 }, (_, i) => i / 30);
const variable = [0, 0.04, 0.05, 0.12, 0.2, 0.21, 0.5];
const late = [0.023222, 0.056556, 0.089889, 0.123222];
const ntsc = Array.from({ length: 5 }, (_, i) => (i * 3003) / 90000);

describe("frameAt", () => {
  it.each([
    ["a frame's own time shows it", steady, 3 / 30, 3],
    ["between two frames the earlier one shows", steady, 3.5 / 30, 3],
    ["a hair before a frame's time counts as that frame", steady, 4 / 30 - 1e-9, 4],
    ["before the first frame the first one shows", late, 0, 0],
    ["after the last frame the last one shows", steady, 5, 9],
    ["a short frame of a variable rate", variable, 0.045, 1],
    ["a long frame of a variable rate", variable, 0.4, 5],
    ["29.97 fps", ntsc, 0.1, 2],
  ])("%s", (_, frames, position, index) => {
    expect(frameAt(frames, position)).toBe(index);
  });

  it("finds every frame of a long list by its own time", () => {
    const long = Array.from({ length: 100_000 }, (_, i) => (i * 1001) / 24000);
    expect(long.every((time, index) => frameAt(long, time) === index)).toBe(true);
  });
});

describe("frameStep", () => {
  it.each([
    ["forward", 3, 1, 4],
    ["back", 3, -1, 2],
    ["forward from the last frame wraps to the first", 6, 1, 0],
    ["back from the first frame wraps to the last", 0, -1, 6],
  ] as const)("%s", (_, index, direction, expected) => {
    expect(frameStep(variable, index, direction)).toBe(expected);
  });
});

describe("seekFrame", () => {
  it.each([
    ["a seek inside lands on the frame shown there", steady, 0.15, false, 0.5, 4],
    ["a backward step from the middle stops at the first frame", steady, -1, true, 0.2, 0],
    ["a backward step from the second frame wraps to the last", steady, -1, true, 1 / 30, 9],
    ["a forward step from the middle stops at the last frame", steady, 9, true, 0.1, 9],
    ["a forward step from the next to last frame wraps to the first", steady, 9, true, 8 / 30, 0],
    ["without wrap a seek only clamps", steady, -1, false, 0, 0],
    ["a late first frame: a jump to 0 lands on it", late, 0, false, 0.1, 0],
    ["a late first frame: a step back from it wraps", late, -Infinity, true, 0.023222, 3],
    ["an infinite step forward jumps to the last frame", variable, Infinity, true, 0.1, 6],
  ])("%s", (_, frames, time, wrap, position, index) => {
    expect(seekFrame(frames, time, wrap, position)).toBe(index);
  });
});

describe("clipSpan", () => {
  it.each([
    ["from the frame at the start to the end of the frame at the end", steady, 0.1, 0.2, 1, 3 / 30, 4 / 30],
    ["the whole video, its last frame as long as the one before", steady, 0, 1, 0.31, 0, 10 / 30],
    ["a last frame runs at least to the video's end", steady, 0, 1, 0.4, 0, 0.4],
    ["one frame", variable, 0.2, 0.2, 0.6, 0.2, 0.01],
    ["an end before the start still keeps one frame", variable, 0.2, 0.1, 0.6, 0.2, 0.01],
    ["a late first frame", late, 0, 0.09, 0.2, 0.023222, 0.1],
  ])("%s", (_, frames, from, to, duration, start, length) => {
    const span = clipSpan(frames, from, to, duration);
    expect(span.start).toBeCloseTo(start, 9);
    expect(span.duration).toBeCloseTo(length, 9);
  });
});

describe("keyFrameAtOrBefore", () => {
  const keys = [0.04, 2.04, 4.04];
  it.each([
    [0, 0.04],
    [0.04, 0.04],
    [2.03, 0.04],
    [2.04, 2.04],
    [3.5, 2.04],
    [100, 4.04],
  ])("a clip copied from %d starts at %d", (time, start) => {
    expect(keyFrameAtOrBefore(keys, time)).toBe(start);
  });
});
