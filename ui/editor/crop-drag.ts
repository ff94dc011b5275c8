// A press on the picture: dragging draws a new crop rectangle, a click plays or pauses.
import type { DragGesture } from "./drag-gesture";
import type { EditorSession } from "./editor-session";

// The box takes the picture's current shape, then fractions are measured across it.
function fitBoxToPicture(session: EditorSession): void {
  const { player, cropBox } = session;
  if (player && cropBox && player.videoWidth > 0 && player.videoHeight > 0) {
    cropBox.style.setProperty("--picture-ratio", String(player.videoWidth / player.videoHeight));
  }
}

// The gesture of a press on the picture; null while there is no crop box to measure across.
export function cropGesture(session: EditorSession): DragGesture | null {
  const box = session.cropBox;
  if (!box) return null;
  let origin = { x: 0, y: 0 };
  let last = origin;
  let size = { width: 0, height: 0 };
  const pointAt = (event: PointerEvent) => {
    const rect = box.getBoundingClientRect();
    size = rect;
    return { x: (event.clientX - rect.left) / rect.width, y: (event.clientY - rect.top) / rect.height };
  };
  // More than one pixel away in both directions.
  const dragged = () =>
    Math.abs(last.x - origin.x) * size.width > 1 && Math.abs(last.y - origin.y) * size.height > 1;

  return {
    start(event) {
      fitBoxToPicture(session);
      origin = last = pointAt(event);
    },
    move(event) {
      last = pointAt(event);
      if (dragged()) session.setCrop(origin.x, origin.y, last.x, last.y);
    },
    end(how) {
      // A gesture the system cancelled was no click.
      if (how === "release" && !dragged()) session.togglePlay();
    },
  };
}
