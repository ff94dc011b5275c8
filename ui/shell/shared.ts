// Small rules every part of the interface shares.

// One frame at 60 frames per second: the editor's frame step and tolerance until it knows the
// video's own frames.
export const frameTime = 1 / 60;

// max(lo, min(hi, value)): the lower bound wins when the bounds cross.
export function clamp(lo: number, value: number, hi: number): number {
  return Math.max(lo, Math.min(hi, value));
}

// The display text of a failure: an error's message, a text unchanged, anything else "Unknown error".
export function errorText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === "string") return failure;
  return "Unknown error";
}
