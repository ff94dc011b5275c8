// Where a seek lands and where the preview loop sends the player: pure rules over seconds.
import { clamp, frameTime } from "../shell/shared";
import { rangeEnd, type ClipRange } from "./clip-range";

// A duration is usable once the player gives a positive, finite number.
export function knownDuration(duration: number): boolean {
  return Number.isFinite(duration) && duration > 0;
}

// The player's duration as the editor keeps it: 0 while unknown. A file that stores no duration
// (as screen recorders write WebM) reports an infinite one until the player has found its end.
export function editorDuration(playerDuration: number): number {
  return knownDuration(playerDuration) ? playerDuration : 0;
}

// The position a seek to `time` sets, from `position` in a video of `duration` seconds, or null
// while the duration is unknown. With `wrap`, a step before the first frame taken from the first
// two frames goes to the last frame, and a step past the last frame taken from the last two frames
// goes to the start; otherwise the target is kept between 0 and the last frame.
export function seekTarget(time: number, wrap: boolean, position: number, duration: number): number | null {
  if (!knownDuration(duration)) return null;
  const lastFrame = duration - frameTime;
  if (wrap && time < 0 && position < 2 * frameTime) return lastFrame;
  if (wrap && time > lastFrame && position > lastFrame - frameTime) return 0;
  return clamp(0, time, lastFrame);
}

// While previewing, a frame presented outside the clip range (with one frame of slack before its
// start) sends the player to one frame after the range start; null leaves it where it is.
export function previewLoopTarget(mediaTime: number, range: ClipRange, duration: number): number | null {
  if (!knownDuration(duration)) return null;
  const start = range.start * duration;
  if (mediaTime < start - frameTime || mediaTime > rangeEnd(range) * duration) return start + frameTime;
  return null;
}
