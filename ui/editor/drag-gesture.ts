// One pattern for every press-and-drag of the editor: a start step that may end the gesture at
// once, a move step run with the press itself and then with every pointer move anywhere in the
// window, and a release step when the pointer is let go anywhere. Every step keeps the view's
// own handling of the event (selection, focus) out of it.

export interface DragGesture {
  // Returning false ends the gesture before any move.
  start?(press: PointerEvent): boolean | void;
  move(event: PointerEvent): void;
  release?(event: PointerEvent): void;
}

export function startDrag(press: PointerEvent, gesture: DragGesture): void {
  press.preventDefault();
  if (gesture.start?.(press) === false) return;
  gesture.move(press);
  const move = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    event.preventDefault();
    gesture.move(event);
  };
  const end = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    event.preventDefault();
    window.removeEventListener("pointermove", move);
    window.removeEventListener("pointerup", end);
    window.removeEventListener("pointercancel", end);
    if (event.type === "pointerup") gesture.release?.(event);
  };
  window.addEventListener("pointermove", move);
  window.addEventListener("pointerup", end);
  window.addEventListener("pointercancel", end);
}

// Where the pointer is across an element, as a fraction of its width (not limited to 0..1).
export function fractionAcross(event: { clientX: number }, element: Element): number {
  const box = element.getBoundingClientRect();
  return (event.clientX - box.left) / box.width;
}
