// The crop rectangle as fractions of the frame, origin at the top-left corner.
import { clamp } from "../shell/shared";
import type { Crop } from "../shell/types";

export const wholeFrame: Crop = { x: 0, y: 0, w: 1, h: 1 };

// Whether an export takes the whole frame: no crop drawn, or one removed.
export function uncropped(crop: Crop | null): boolean {
  return crop === null || (crop.x === 0 && crop.y === 0 && crop.w === 1 && crop.h === 1);
}

// The rectangle spanned by two corner points, in either order, limited to the frame.
export function cropFromCorners(x1: number, y1: number, x2: number, y2: number): Crop {
  if (x2 < x1) [x1, x2] = [x2, x1];
  if (y2 < y1) [y1, y2] = [y2, y1];
  [x1, y1, x2, y2] = [x1, y1, x2, y2].map((value) => clamp(0, value, 1));
  return { x: x1, y: y1, w: x2 - x1, h: y2 - y1 };
}

// Whether the crop leaves anything to tint and take presses: a drawn crop with an area.
export function cropShown(crop: Crop | null): crop is Crop {
  return crop !== null && crop.w > 0 && crop.h > 0;
}

// A clip path covering the whole box with the crop cut out of it (even-odd fill), in percent.
export function cropHolePath({ x, y, w, h }: Crop): string {
  const [left, top, right, bottom] = [x, y, x + w, y + h].map((value) => `${value * 100}%`);
  return (
    `polygon(evenodd, 0 0, 100% 0, 100% 100%, 0 100%, 0 0, ` +
    `${left} ${top}, ${right} ${top}, ${right} ${bottom}, ${left} ${bottom}, ${left} ${top})`
  );
}
