import { describe, expect, it } from "vitest";
import { cropFromCorners, cropShown } from "./crop-rect";

describe("cropFromCorners", () => {
  it("gives the same rectangle whichever corner the drag starts from", () => {
    expect(cropFromCorners(0.75, 0.6, 0.25, 0.1)).toEqual(cropFromCorners(0.25, 0.1, 0.75, 0.6));
    expect(cropFromCorners(0.75, 0.1, 0.25, 0.6)).toEqual({ x: 0.25, y: 0.1, w: 0.5, h: 0.5 });
  });

  it("keeps the rectangle inside the frame", () => {
    expect(cropFromCorners(0.25, 0.25, 1.3, 0.75)).toEqual({ x: 0.25, y: 0.25, w: 0.75, h: 0.5 });
    expect(cropFromCorners(-0.5, 1.2, 0.5, -3)).toEqual({ x: 0, y: 0, w: 0.5, h: 1 });
  });

  it("keeps full precision", () => {
    expect(cropFromCorners(1 / 3, 0, 2 / 3, 1)).toEqual({ x: 1 / 3, y: 0, w: 2 / 3 - 1 / 3, h: 1 });
  });

  it("yields an empty rectangle for a drag wholly on a band beside the picture", () => {
    const crop = cropFromCorners(-0.3, 0.2, -0.1, 0.6);
    expect(crop.w).toBe(0);
    expect(cropShown(crop)).toBe(false);
  });
});
