// The video's own frames, as FFmpeg lists their presentation times (seconds, ascending, from the
// same zero as the times the exports send): which frame a position shows, the frames beside it,
// and the span of a clip. Pure rules over the list.
import { clamp } from "../shell/shared";

export type FrameTimes = readonly number[];

// Positions set by the editor are frame times themselves; positions reported by the player
// during playback may sit a rounding error before the frame they show.
const slack = 1e-6;

// The frame on screen at `position`: the last one that starts at or before it, or the first
// frame for positions before it.
export function frameAt(frames: FrameTimes, position: number): number {
  let low = 0;
  let high = frames.length - 1;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (frames[middle] <= position + slack) low = middle;
    else high = middle - 1;
  }
  return low;
}

// One frame forward or back; past either end wraps to the other.
export function frameStep(frames: FrameTimes, index: number, direction: 1 | -1): number {
  return (index + direction + frames.length) % frames.length;
}

// Where a seek to `time` lands, from the frame at `position`, as a frame index. With `wrap`, a
// step before the start taken from the first two frames goes to the last frame, and a step past
// the last frame taken from the last two frames goes to the first; otherwise the seek lands on
// the frame shown at `time`, kept between the first and the last frame.
export function seekFrame(frames: FrameTimes, time: number, wrap: boolean, position: number): number {
  const last = frames.length - 1;
  const current = frameAt(frames, position);
  if (wrap && time < frames[0] && current <= 1) return last;
  if (wrap && time > frames[last] && current >= last - 1) return 0;
  return frameAt(frames, clamp(frames[0], time, frames[last]));
}

// The end of a frame: where the next one starts. The last frame is given the length of the one
// before it, or at least what is left of the video's `duration`.
function frameEnd(frames: FrameTimes, index: number, duration: number): number {
  if (index + 1 < frames.length) return frames[index + 1];
  const length = frames.length > 1 ? frames[index] - frames[index - 1] : 0;
  return Math.max(duration, frames[index] + length);
}

// The clip from the frame shown at `from` to the frame shown at `to`, both included, as a start
// time and a length in seconds.
export function clipSpan(frames: FrameTimes, from: number, to: number, duration: number) {
  const first = frameAt(frames, from);
  const last = Math.max(first, frameAt(frames, to));
  const start = frames[first];
  return { start, duration: frameEnd(frames, last, duration) - start };
}

// Where a clip copied from `time` on really starts: the last key frame at or before it, or the
// first one for a time before them all.
export function keyFrameAtOrBefore(keys: FrameTimes, time: number): number {
  return keys[frameAt(keys, time)];
}
