import { describe, expect, it } from "vitest";
import { numberText, positionText, spanTexts } from "./time-text";

describe("position text", () => {
  it.each([
    [0, "0us"],
    [0.00005, "0us"],
    [1 / 30, "33233us"],
    [1, "999900us"],
    // A 90 kHz tick (29.97 fps): the frame's time less the margin, not rounded up past it.
    [3003 / 90000, "33266us"],
    [7200, "7199999900us"],
  ])("%s s is sent as %s", (seconds, text) => {
    expect(positionText(seconds)).toBe(text);
  });
});

describe("span texts", () => {
  it.each([
    ["a clip from 1 s lasting 10 s", 1, 10, "999900us", "10000000us"],
    ["a clip from the first frame keeps the margin at its end", 0, 2, "0us", "1999900us"],
    ["a clip of one 60 fps frame", 0.5, 1 / 60, "499900us", "16666us"],
    ["an empty span", 0, 0, "0us", "0us"],
  ])("%s", (_, start, duration, startText, durationText) => {
    expect(spanTexts(start, duration)).toEqual({ start: startText, duration: durationText });
  });
});

describe("number text", () => {
  it.each([
    [0, "0"],
    [1, "1"],
    [0.25, "0.25"],
    [0.1 + 0.2, "0.30000000000000004"],
    [1 / 3, "0.3333333333333333"],
    [0.000001, "0.000001"],
    [1e-7, "1e-7"],
    [2.5e-7, "2.5e-7"],
  ])("%s is %s", (value, text) => {
    expect(numberText(value)).toBe(text);
    expect(Number(text)).toBe(value);
  });
});
