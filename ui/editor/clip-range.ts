// The clip range: start and width as fractions of the duration.
import { clamp } from "../shell/shared";

export interface ClipRange {
  start: number;
  width: number;
}

export const wholeRange: ClipRange = { start: 0, width: 1 };

export function rangeEnd(range: ClipRange): number {
  return range.start + range.width;
}

// The range after moving its edges to `newStart` and `newEnd` (each kept when absent) and then
// shifting it by `offset`. Edges that cross swap. The width is bounded by the unclamped start,
// so a range pushed past 0 keeps its width while one pushed past 1 shrinks against the end.
export function changeRange(range: ClipRange, newStart?: number, newEnd?: number, offset?: number): ClipRange {
  let lo = newStart ?? range.start;
  let hi = newEnd ?? rangeEnd(range);
  if (hi < lo) [lo, hi] = [hi, lo];
  if (offset !== undefined) {
    lo += offset;
    hi += offset;
  }
  return { start: clamp(0, lo, 1), width: clamp(0, hi - lo, 1 - lo) };
}
