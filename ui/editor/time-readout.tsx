// The current time and the duration as texts. The current time is written on every presented
// frame, straight into its text node.
import { useRef } from "react";
import type { EditorSession } from "./editor-session";
import { formatTime } from "../shell/format-time";
import { useLiveDraw } from "./live-value";

export function TimeReadout({ session }: { session: EditorSession }) {
  const current = useRef<HTMLSpanElement>(null);
  const total = useRef<HTMLSpanElement>(null);
  useLiveDraw(session.clock, (time) => setText(current.current!, time === null ? "0" : formatTime(time)));
  useLiveDraw(session.duration, (duration) => setText(total.current!, formatTime(duration)));
  return (
    <span className="time">
      <span ref={current} /> / <span ref={total} />
    </span>
  );
}

// Changes the one text node in place, which is cheaper than replacing it on every frame.
function setText(element: HTMLElement, text: string): void {
  const node = element.firstChild;
  if (node instanceof Text) node.data = text;
  else element.textContent = text;
}
