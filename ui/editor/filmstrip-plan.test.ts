import { describe, expect, it } from "vitest";
import { pixelPeaks, tilePicture, tileSpan, tileWidthFor, visibleTiles } from "./filmstrip-plan";

describe("filmstrip tiles", () => {
  // 10 s over 1000 px in tiles of 100 px: a second a tile.
  const layout = { trackWidth: 1000, tileWidth: 100, duration: 10 };

  it.each([
    ["the start, one more to the right", 0, 250, [0, 1, 2, 3]],
    ["scrolled, one more on each side", 420, 200, [3, 4, 5, 6, 7]],
    ["the end, none past the last", 800, 200, [7, 8, 9]],
    ["nothing visible", 0, 0, []],
  ])("%s", (_, scrollLeft, visibleWidth, tiles) => {
    expect(visibleTiles(layout, scrollLeft, visibleWidth)).toEqual(tiles);
  });

  it("stand for their share of the video, the last one ending with it", () => {
    expect(tileSpan(layout, 3)).toEqual({ start: 3, end: 4 });
    expect(tileSpan({ trackWidth: 950, tileWidth: 100, duration: 9.5 }, 9)).toEqual({ start: 9, end: 9.5 });
    expect(visibleTiles({ trackWidth: 0, tileWidth: 100, duration: 10 }, 0, 500)).toEqual([]);
  });

  it("are as wide as the video's shape, or 16:9 while it is unknown", () => {
    expect(tileWidthFor(48, 4 / 3)).toBe(64);
    expect(tileWidthFor(48, 0)).toBe(85);
    expect(tileWidthFor(2, 1)).toBe(8);
  });
});

describe("the frame a tile shows", () => {
  // 10 fps with a key frame every second.
  const frames = Array.from({ length: 100 }, (_, i) => i / 10);
  const keys = Array.from({ length: 10 }, (_, i) => i);

  it.each([
    ["a key frame inside the span", 0.5, 1.5, 1],
    ["a key frame at the span's start", 2, 3, 2],
    ["no key frame inside: the frame at the start", 2.25, 2.75, 2.2],
    ["past the last key frame", 9.3, 9.8, 9.3],
  ])("%s", (_, start, end, time) => {
    expect(tilePicture(start, end, frames, keys)).toBeCloseTo(time);
  });

  it("is the span's start while the frames are unknown", () => {
    expect(tilePicture(2.25, 2.75, null, null)).toBe(2.25);
    expect(tilePicture(2.25, 2.75, frames, null)).toBeCloseTo(2.2);
  });
});

describe("waveform pixels", () => {
  it("take the loudest peak under each pixel, or spread a peak over several", () => {
    expect(pixelPeaks([0.1, 0.5, 0.2, 0.3, 0.9, 0.4], 3, 0, 3)).toEqual([0.5, 0.3, 0.9]);
    expect(pixelPeaks([0.1, 0.5], 4, 1, 3)).toEqual([0.1, 0.5, 0.5]);
    expect(pixelPeaks([], 4, 0, 2)).toEqual([0, 0]);
  });
});
