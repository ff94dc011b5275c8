// Where a seek lands and where the preview loop sends the player: pure rules over seconds.
import { clamp, frameTime } from "../shell/shared";
import { rangeEnd, type ClipRange } from "./clip-range";

// A duration is usable once the metadata has given a positive, finite number.
export function knownDuration(duration: number): boolean {
  return Number.isFinite(duration) && duration > 0;
}

// The position a seek to `time` sets, from `position` in a video of `duration` seconds, or null
// while the duration is unknown. With `wrap`, a backward step from the first two frames goes to
// the last frame and a forward step from the last two frames goes to the start; otherwise the
// target is kept between 0 and the last frame.
export function seekTarget(time: number, wrap: boolean, position: number, duration: number): number | null {
  if (!knownDuration(duration)) return null;
  if (wrap && time < 0 && position < 2 * frameTime) return duration - frameTime;
  if (wrap && time > duration && position > duration - 2 * frameTime) return 0;
  return clamp(0, time, duration - frameTime);
}

// While previewing, a frame presented outside the clip range (with one frame of slack before its
// start) sends the player to one frame after the range start; null leaves it where it is.
export function previewLoopTarget(mediaTime: number, range: ClipRange, duration: number): number | null {
  if (!knownDuration(duration)) return null;
  const start = range.start * duration;
  if (mediaTime < start - frameTime || mediaTime > rangeEnd(range) * duration) return start + frameTime;
  return null;
}
