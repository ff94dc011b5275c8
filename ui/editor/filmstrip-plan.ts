// Where the filmstrip's pictures sit along the timeline, which frame each shows, and the
// waveform's peak under each pixel. Pure rules over the layout and the video's frames.
import { frameAt, type FrameTimes } from "./frames";

interface StripLayout {
  // The whole timeline's width at its zoom, and each picture's, in CSS pixels.
  trackWidth: number;
  tileWidth: number;
  duration: number;
}

// A picture as wide as the video's shape gives at the strip's height, never a sliver.
export function tileWidthFor(height: number, aspect: number): number {
  return Math.max(8, Math.round(height * (aspect > 0 && Number.isFinite(aspect) ? aspect : 16 / 9)));
}

// The tiles that cover the visible part of the timeline, and one more on each side, so that a
// short scroll finds its pictures there already.
export function visibleTiles({ trackWidth, tileWidth, duration }: StripLayout, scrollLeft: number, visibleWidth: number): number[] {
  if (!(trackWidth > 0 && tileWidth > 0 && duration > 0 && visibleWidth > 0)) return [];
  const count = Math.ceil(trackWidth / tileWidth);
  const first = Math.max(0, Math.floor(scrollLeft / tileWidth) - 1);
  const last = Math.min(count - 1, Math.floor((scrollLeft + visibleWidth) / tileWidth) + 1);
  return Array.from({ length: Math.max(0, last - first + 1) }, (_, i) => first + i);
}

// The part of the video a tile stands for, in seconds.
export function tileSpan({ trackWidth, tileWidth, duration }: StripLayout, index: number) {
  return {
    start: ((index * tileWidth) / trackWidth) * duration,
    end: Math.min(duration, (((index + 1) * tileWidth) / trackWidth) * duration),
  };
}

// The time of the frame a tile shows: a key frame inside its span when there is one, since
// FFmpeg decodes that alone; otherwise the frame on screen at the span's start; the start itself
// while the frames are unknown.
export function tilePicture(start: number, end: number, frames: FrameTimes | null, keys: FrameTimes | null): number {
  if (keys) {
    let key = frameAt(keys, start);
    if (keys[key] < start) key += 1;
    if (key < keys.length && keys[key] < end) return keys[key];
  }
  return frames ? frames[frameAt(frames, start)] : start;
}

// The loudest of the peaks under each of `count` pixels from `from` on, the peaks spread evenly
// over the whole timeline.
export function pixelPeaks(peaks: readonly number[], trackWidth: number, from: number, count: number): number[] {
  const result = new Array<number>(count).fill(0);
  if (peaks.length === 0 || !(trackWidth > 0)) return result;
  for (let x = 0; x < count; ++x) {
    const first = Math.floor(((from + x) / trackWidth) * peaks.length);
    const last = Math.min(peaks.length, Math.max(first + 1, Math.ceil(((from + x + 1) / trackWidth) * peaks.length)));
    for (let i = Math.max(0, first); i < last; ++i) result[x] = Math.max(result[x], peaks[i]);
  }
  return result;
}
