// The zoomable, scrollable timeline: the seek bar, the range bar with its handles, and the hover
// line. Scrubbing, hovering and wheel turns write to the DOM and the player, never re-rendering.
import { useEffect, useLayoutEffect, useRef, type PointerEvent as ReactPointerEvent } from "react";
import { clamp } from "../shell/shared";
import { fractionAcross, useDrag } from "./drag-gesture";
import type { EditorSession } from "./editor-session";
import { wheelCommand } from "./key-bindings";
import { KeyFrameMarker } from "./key-frame-marker";
import { useLiveDraw } from "./live-value";
import { RangeBar } from "./range-bar";
import { knownDuration } from "./seeking";
import { TimelineStrips } from "./timeline-strips";
import "./timeline.css";

export function Timeline({ session, source }: { session: EditorSession; source: string }) {
  const strip = useRef<HTMLDivElement>(null);
  const track = useRef<HTMLDivElement>(null);
  const seekBar = useRef<HTMLDivElement>(null);
  const seekFill = useRef<HTMLDivElement>(null);
  const playhead = useRef<HTMLDivElement>(null);
  const drag = useDrag();

  useLayoutEffect(() => {
    session.strip = strip.current;
    session.track = track.current;
    return () => {
      session.strip = session.track = null;
    };
  }, [session]);

  useLiveDraw(session.zoom, (zoom) => {
    track.current!.style.width = `${zoom}%`;
    // Reading the new width lays the timeline out first, so the centring sees it.
    session.centerTrack();
  });
  // The seek bar's fill is moved, not redrawn: a transform of its own layer changes without
  // repainting the page around it on every frame.
  const drawSeekBar = () => {
    const duration = session.duration.get();
    const fraction = knownDuration(duration) ? clamp(0, session.progress.get() / duration, 1) : 0;
    seekFill.current!.style.transform = `translateX(${fraction * 100}%)`;
  };
  useLiveDraw(session.duration, drawSeekBar);
  useLiveDraw(session.progress, drawSeekBar);
  useLiveDraw(session.hover, (fraction) => {
    playhead.current!.style.left = `${fraction * 100}%`;
  });

  // Registered by hand: a wheel listener must not be passive to keep the view from scrolling.
  useEffect(() => {
    const element = strip.current!;
    const onWheel = (event: WheelEvent) => {
      const command = wheelCommand(event);
      if (!command) return;
      event.preventDefault();
      if (command.kind === "scroll") session.scrollBy(command.by);
      else if (command.kind === "zoom-in") session.zoomIn();
      else session.zoomOut();
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, [session]);

  const hoverAt = (event: ReactPointerEvent) => {
    session.hover.set(clamp(0, fractionAcross(event, track.current!), 1));
  };

  const pressSeekBar = (event: ReactPointerEvent<HTMLDivElement>) => {
    const bar = event.currentTarget;
    drag(event.nativeEvent, {
      start(press) {
        if (!press.shiftKey) return;
        // Shift snaps an edge of the range to the pointer instead of seeking.
        if (knownDuration(session.duration.get())) {
          const at = fractionAcross(press, bar);
          if (press.button === 2) session.setRange(undefined, at);
          else session.setRange(at);
        }
        return false;
      },
      move(event) {
        if (!knownDuration(session.duration.get())) return;
        session.dispatch("stop-preview");
        session.jumpTo(fractionAcross(event, bar));
      },
    });
  };

  return (
    <div ref={strip} className="trackbarscroll" onContextMenu={(event) => event.preventDefault()}>
      <div ref={track} className="trackbar" onPointerMove={hoverAt}>
        <div ref={seekBar} className="progress" onPointerDown={pressSeekBar}>
          <div ref={seekFill} className="progress-fill" />
        </div>
        {/* Made anew for each video, so nothing of the last one's strips is left. */}
        <TimelineStrips key={source} session={session} source={source} onPointerDown={pressSeekBar} />
        <KeyFrameMarker session={session} />
        <RangeBar session={session} seekBar={seekBar} />
        <div ref={playhead} className="playhead" />
      </div>
    </div>
  );
}
