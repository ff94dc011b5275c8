// Which of the video's frames to have FFmpeg decode next while the editor holds a frame: the
// held one first, alone, so that it shows soon; then runs of the frames a few steps ahead and
// behind, so that stepping finds them ready. Every run decodes from a key frame, which costs
// about as much as the frames it keeps, so the frames around the held one come in few runs.

// How far ahead and behind pictures are kept ready, and the most frames one run decodes.
const readyAround = 8;
const runLength = 16;

export interface PictureRun {
  from: number;
  count: number;
}

// The next run to decode for the frame `held` of `frameCount`, given which frames are already
// there; null when everything near it is.
export function nextPictureRun(has: (index: number) => boolean, held: number, frameCount: number): PictureRun | null {
  if (!has(held)) return { from: held, count: 1 };
  for (let index = held + 1; index <= Math.min(frameCount - 1, held + readyAround); index++) {
    if (!has(index)) return { from: index, count: Math.min(runLength, frameCount - index) };
  }
  for (let index = held - 1; index >= Math.max(0, held - readyAround); index--) {
    if (has(index)) continue;
    const from = Math.max(0, index - runLength + 1);
    return { from, count: index - from + 1 };
  }
  return null;
}

// Keeps at most `limit` pictures, dropping those farthest from the held frame.
export function picturesToDrop(indexes: Iterable<number>, held: number, limit: number): number[] {
  const byDistance = [...indexes].sort((a, b) => Math.abs(b - held) - Math.abs(a - held));
  return byDistance.slice(0, Math.max(0, byDistance.length - limit));
}
