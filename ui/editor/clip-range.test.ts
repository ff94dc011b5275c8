import { describe, expect, it } from "vitest";
import { changeRange, type ClipRange } from "./clip-range";

const range = (start: number, end: number): ClipRange => ({ start, width: end - start });

describe("changeRange", () => {
  it.each([
    ["a new start beyond the end swaps the edges", range(0.2, 0.5), [0.9], range(0.5, 0.9)],
    ["a new end before the start swaps the edges", range(0.2, 0.5), [undefined, 0.1], range(0.1, 0.2)],
    ["both edges", range(0.2, 0.5), [0.3, 0.6], range(0.3, 0.6)],
    ["a range shifted past 0 stops there and keeps its width", range(0, 0.2), [undefined, undefined, -0.1], range(0, 0.2)],
    ["a range shifted past 1 shrinks against the end", range(0.8, 1), [undefined, undefined, 0.1], range(0.9, 1)],
    ["a range shifted wholly past 1 has no width left", range(0.8, 1), [undefined, undefined, 0.5], range(1, 1)],
    ["a shift inside the video moves both edges", range(0.2, 0.4), [undefined, undefined, 0.1], range(0.3, 0.5)],
  ] as const)("%s", (_, from, args, expected) => {
    const result = changeRange(from, ...args);
    expect(result.start).toBeCloseTo(expected.start, 9);
    expect(result.width).toBeCloseTo(expected.width, 9);
  });
});
