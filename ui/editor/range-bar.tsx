// The clip range on the timeline: a bar to drag the whole range and a handle at each edge.
import { useRef, type PointerEvent as ReactPointerEvent, type RefObject } from "react";
import { Icon } from "../shell/look";
import { clamp } from "../shell/shared";
import { fractionAcross, useDrag } from "./drag-gesture";
import type { EditorSession } from "./editor-session";
import { useLiveDraw } from "./live-value";
import { knownDuration } from "./seeking";

interface RangeBarProps {
  session: EditorSession;
  seekBar: RefObject<HTMLDivElement | null>;
}

export function RangeBar({ session, seekBar }: RangeBarProps) {
  const bar = useRef<HTMLDivElement>(null);
  const drag = useDrag();
  useLiveDraw(session.range, ({ start, width }) => {
    bar.current!.style.left = `${start * 100}%`;
    bar.current!.style.width = `${width * 100}%`;
  });

  // Moves the whole range by the pointer's movement; a pointer beyond an end of the seek bar
  // moves it only once it comes back, so the range stays under the pointer.
  const pressBar = (event: ReactPointerEvent) => {
    let lastX = event.clientX;
    drag(event.nativeEvent, {
      start: () => void bar.current!.classList.add("grabbing"),
      move(move) {
        const dx = move.clientX - lastX;
        lastX = move.clientX;
        const box = seekBar.current!.getBoundingClientRect();
        if ((dx < 0 && move.clientX > box.right) || (dx > 0 && move.clientX < box.left)) return;
        session.setRange(undefined, undefined, dx / box.width);
      },
      // However the drag ends, the grabbing look goes with it.
      end: () => bar.current!.classList.remove("grabbing"),
    });
  };

  const pressHandle = (edge: "start" | "end") => (event: ReactPointerEvent) => {
    // The handle's press is its own, not the bar's.
    event.stopPropagation();
    const { start: s0 } = session.range.get();
    const e0 = session.rangeEnd();
    drag(event.nativeEvent, {
      start(press) {
        const duration = session.duration.get();
        if (!knownDuration(duration)) return false;
        // Buttons other than the primary and the middle one snap the edge to the current time.
        if (press.button !== 0 && press.button !== 1) {
          const at = session.position() / duration;
          if (edge === "start") session.setRange(at);
          else session.setRange(undefined, at);
          return false;
        }
      },
      move(move) {
        const at = clamp(0, fractionAcross(move, seekBar.current!), 1);
        session.jumpTo(at);
        if (edge === "start") session.setRange(at, e0);
        else session.setRange(s0, at);
      },
    });
  };

  return (
    <div ref={bar} className="clip" onPointerDown={pressBar}>
      <div className="clip-handle start" title="Drag start of clip" onPointerDown={pressHandle("start")}>
        <Icon name="pin" />
      </div>
      <div className="clip-handle end" title="Drag end of clip" onPointerDown={pressHandle("end")}>
        <Icon name="pin" />
      </div>
    </div>
  );
}
