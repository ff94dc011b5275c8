import { describe, expect, it } from "vitest";
import { frameTime } from "../shell/shared";
import { previewLoopTarget, seekTarget } from "./seeking";

describe("seekTarget", () => {
  // A 10 s video.
  it.each([
    ["back from 1 s stops at 0", -5, true, 1, 0],
    ["back from within the first two frames wraps to the last frame", -5, true, 0.02, 10 - frameTime],
    ["forward from within the last two frames wraps to 0", 15, true, 9.99, 0],
    ["forward from the middle stops at the last frame", 15, true, 5, 10 - frameTime],
    ["one frame forward from the last frame wraps to 0", 10 - frameTime + frameTime, true, 10 - frameTime, 0],
    ["one frame back from the first frame wraps to the last frame", -frameTime, true, 0, 10 - frameTime],
    ["one frame forward onto the last frame stops there", 10 - frameTime, true, 10 - 2 * frameTime, 10 - frameTime],
    ["without wrap, a backward seek from the start only clamps", -5, false, 0, 0],
    ["without wrap, a forward seek from the end only clamps", 15, false, 9.99, 10 - frameTime],
    ["a seek inside the video lands where asked", 4, false, 7, 4],
    ["an infinite step forward jumps to the last frame", Infinity, true, 5, 10 - frameTime],
    ["an infinite step back jumps to 0", -Infinity, true, 5, 0],
  ])("%s", (_, time, wrap, position, expected) => {
    expect(seekTarget(time, wrap, position, 10)).toBeCloseTo(expected, 9);
  });

  it.each([NaN, 0, Infinity])("does nothing while the duration is %d", (duration) => {
    expect(seekTarget(4, true, 0, duration)).toBeNull();
  });
});

describe("previewLoopTarget", () => {
  // Range 0.2 to 0.4 of a 10 s video.
  const range = { start: 0.2, width: 0.2 };
  it.each([
    ["before the range", 1, 2 + frameTime],
    ["within one frame before the start", 1.99, null],
    ["inside the range", 3, null],
    ["at the end", 4, null],
    ["after the end", 4.01, 2 + frameTime],
  ])("a frame %s", (_, time, expected) => {
    const target = previewLoopTarget(time, range, 10);
    if (expected === null) expect(target).toBeNull();
    else expect(target).toBeCloseTo(expected, 9);
  });

  it("lets the first frame pass when the range starts at 0, so the media loop restarts the clip", () => {
    expect(previewLoopTarget(0, { start: 0, width: 1 }, 10)).toBeNull();
  });
});
