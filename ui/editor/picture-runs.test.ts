import { describe, expect, it } from "vitest";
import { nextPictureRun, picturesToDrop } from "./picture-runs";

const having = (...ranges: [number, number][]) => (index: number) =>
  ranges.some(([from, to]) => index >= from && index <= to);

describe("nextPictureRun", () => {
  it.each([
    ["the held frame first, alone", having(), 50, 1000, { from: 50, count: 1 }],
    ["then a run ahead", having([50, 50]), 50, 1000, { from: 51, count: 16 }],
    ["a run ahead stops at the last frame", having([995, 995]), 995, 1000, { from: 996, count: 4 }],
    ["then a run behind, ending next to what is there", having([50, 66]), 50, 1000, { from: 34, count: 16 }],
    ["a run behind starts no earlier than the first frame", having([3, 20]), 3, 1000, { from: 0, count: 3 }],
    ["nothing while the frames around are there", having([34, 66]), 50, 1000, null],
    ["nothing for a one-frame video that is there", having([0, 0]), 0, 1, null],
  ])("%s", (_, has, held, frameCount, run) => {
    expect(nextPictureRun(has, held, frameCount)).toEqual(run);
  });
});

describe("picturesToDrop", () => {
  it("drops the farthest from the held frame beyond the limit", () => {
    expect(picturesToDrop([10, 11, 12, 40, 0], 11, 3).sort((a, b) => a - b)).toEqual([0, 40]);
    expect(picturesToDrop([1, 2], 1, 3)).toEqual([]);
  });
});
