import { describe, expect, it } from "vitest";
import { formatTime } from "./format-time";

describe("formatTime", () => {
  it.each([
    [0, "00:00.000"],
    [1.2345, "00:01.235"],
    [59.9996, "01:00.000"],
    [61.5, "01:01.500"],
    [3599.999, "59:59.999"],
    [3600, "1:00:00.000"],
    [36000 + 62.007, "10:01:02.007"],
  ])("%s s reads %s", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });
});
