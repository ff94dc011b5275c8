// The text forms that times and numbers take at the command boundary: whole microseconds with
// the suffix "us", and the shortest decimal of a number.

// FFmpeg seeks to the first frame at or after the time it is sent, compared in the container's
// own time base. A frame's time in whole microseconds can round to a hair after the frame there,
// so times go a tenth of a millisecond early: far less than any two frames are apart, and less
// than half a tick of the coarsest time base (a millisecond), so the frame's own tick is found.
const frameMargin = 0.0001;

const microseconds = (seconds: number) => `${wholeMicroseconds(seconds)}us`;
const wholeMicroseconds = (seconds: number) => Math.floor(seconds * 1_000_000);

// The time in whole microseconds that selects the frame starting at `seconds`. Never before 0:
// FFmpeg cannot seek to a negative time in every container (in AVI it then reports an error
// although it wrote the picture).
export function positionMicroseconds(seconds: number): number {
  return wholeMicroseconds(Math.max(0, seconds - frameMargin));
}

// The same as a time text.
export function positionText(seconds: number): string {
  return `${positionMicroseconds(seconds)}us`;
}

// The start and duration texts of the span that holds the frames starting from `start` up to,
// not including, `start + duration`.
export function spanTexts(start: number, duration: number): { start: string; duration: string } {
  const from = Math.max(0, start - frameMargin);
  const to = Math.max(from, start + duration - frameMargin);
  return { start: microseconds(from), duration: microseconds(to - from) };
}

// The shortest decimal that reads back as the same double ("0.25", "1"; "1e-7" below one
// millionth). Crop values are fractions, so they are never rounded.
export function numberText(value: number): string {
  return String(value);
}
