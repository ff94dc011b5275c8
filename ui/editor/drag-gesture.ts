// One pattern for every press-and-drag of the editor: a start step that may end the gesture at
// once, a move step run with the press itself and then with every pointer move anywhere in the
// window, and an end step once the pointer is let go anywhere. Every step keeps the view's own
// handling of the event (selection, focus) out of it.
import { useCallback, useEffect, useRef } from "react";

// How a gesture ended: the pointer was let go, or the system took it away (a touch turned into
// scrolling, the window lost the pointer), which is no release.
type DragEnd = "release" | "cancel";

export interface DragGesture {
  // Returning false ends the gesture before any move.
  start?(press: PointerEvent): boolean | void;
  move(event: PointerEvent): void;
  end?(how: DragEnd): void;
}

// Follows the pointer until it is let go; the returned function drops the gesture without
// running any further step (for a page that goes away mid-drag).
function startDrag(press: PointerEvent, gesture: DragGesture): () => void {
  const listening = new AbortController();
  const stop = () => listening.abort();
  press.preventDefault();
  if (gesture.start?.(press) === false) return stop;
  gesture.move(press);
  const finish = (event: PointerEvent, how: DragEnd) => {
    event.preventDefault();
    stop();
    gesture.end?.(how);
  };
  const options = { signal: listening.signal };
  window.addEventListener(
    "pointermove",
    (event) => {
      if (event.pointerId !== press.pointerId) return;
      // A move without any button held means the release happened where the window could not
      // see it (outside it, or while another program held the pointer).
      if (event.buttons === 0) return finish(event, "release");
      event.preventDefault();
      gesture.move(event);
    },
    options,
  );
  const endOn = (how: DragEnd) => (event: PointerEvent) => {
    if (event.pointerId === press.pointerId) finish(event, how);
  };
  window.addEventListener("pointerup", endOn("release"), options);
  window.addEventListener("pointercancel", endOn("cancel"), options);
  return stop;
}

// Starts drags that end with the component: a gesture still running when it unmounts is dropped,
// since its steps would reach for elements that are gone.
export function useDrag(): (press: PointerEvent, gesture: DragGesture) => void {
  const dropActive = useRef<() => void>(() => {});
  useEffect(() => () => dropActive.current(), []);
  return useCallback((press: PointerEvent, gesture: DragGesture) => {
    dropActive.current();
    dropActive.current = startDrag(press, gesture);
  }, []);
}

// Where the pointer is across an element, as a fraction of its width (not limited to 0..1).
export function fractionAcross(event: { clientX: number }, element: Element): number {
  const box = element.getBoundingClientRect();
  return (event.clientX - box.left) / box.width;
}
