// The crop shown over the picture: everything outside the rectangle is tinted, and the tint is
// a button that removes the crop. The rectangle itself is a hole that lets presses through.
import { useLayoutEffect, useRef } from "react";
import { cropHolePath, cropShown } from "./crop-rect";
import type { EditorSession } from "./editor-session";
import { useLiveDraw } from "./live-value";
import "./crop-overlay.css";

export function CropOverlay({ session }: { session: EditorSession }) {
  const box = useRef<HTMLDivElement>(null);
  const tint = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    session.cropBox = box.current;
    return () => {
      session.cropBox = null;
    };
  }, [session]);

  useLiveDraw(session.crop, (crop) => {
    const button = tint.current!;
    button.hidden = !cropShown(crop);
    if (cropShown(crop)) button.style.clipPath = cropHolePath(crop);
  });

  return (
    <div ref={box} className="crop">
      <button
        ref={tint}
        type="button"
        className="crop-tint"
        title="Remove crop"
        aria-label="Remove crop"
        onClick={session.removeCrop}
      />
    </div>
  );
}
