import { cleanup, render } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { EditorSession } from "./editor-session";
import { KeyFrameMarker } from "./key-frame-marker";

afterEach(cleanup);

it("marks the key frame before the range's start while no crop is drawn", () => {
  const session = new EditorSession();
  const { container } = render(<KeyFrameMarker session={session} />);
  const marker = container.querySelector<HTMLElement>(".key-frame-marker")!;
  expect(marker.hidden).toBe(true);

  // Ten seconds at 10 frames a second, a key frame every two seconds.
  session.duration.set(10);
  session.setFrames(Array.from({ length: 100 }, (_, i) => i / 10));
  session.keyFrames.set([0, 2, 4, 6, 8]);
  session.setRange(0.35, 0.6);
  expect(marker.hidden).toBe(false);
  expect(marker.style.left).toBe("20%");
  session.setRange(0.4, 0.6);
  expect(marker.style.left).toBe("40%");

  // A crop rules the lossless file types out, and the marker with them; removing it brings both back.
  session.setCrop(0, 0, 0.5, 0.5);
  expect(marker.hidden).toBe(true);
  session.removeCrop();
  expect(marker.hidden).toBe(false);
});
