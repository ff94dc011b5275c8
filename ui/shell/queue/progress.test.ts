import { describe, expect, it } from "vitest";
import { percentDone, secondsLeft, timeLeftText } from "./progress";

const progress = { task: "export-1", total: 100, firstDone: 10, started: 1000 };

describe("export progress", () => {
  it("reads as whole percent and seconds left at the pace since the first report", () => {
    expect(percentDone({ ...progress, done: 33.9, at: 2000 })).toBe(33);
    expect(percentDone({ ...progress, done: 140, at: 2000 })).toBe(100);
    expect(percentDone({ ...progress, total: 0, done: 0, at: 2000 })).toBe(0);
    expect(secondsLeft({ ...progress, done: 10, at: 1000 })).toBeUndefined();
    expect(secondsLeft({ ...progress, done: 30, at: 3000 })).toBe(7);
    expect(secondsLeft({ ...progress, done: 100, at: 3000 })).toBe(0);
  });

  it("tells the time left in whole seconds, rounded up", () => {
    expect([0.2, 59, 65, 3725.1].map(timeLeftText)).toEqual(["1 s left", "59 s left", "1:05 left", "1:02:06 left"]);
  });
});
