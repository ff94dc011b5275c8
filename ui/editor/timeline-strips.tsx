// Under the seek bar: the filmstrip of the video's frames and, under it, its sound's waveform.
// Both follow the timeline's zoom and scroll, and fill in as the host makes them; the editor
// never waits for them.
import { useEffect, useRef, type PointerEvent as ReactPointerEvent } from "react";
import { waveform } from "../platform";
import { pictureShapeEvents, type EditorSession } from "./editor-session";
import { pixelPeaks } from "./filmstrip-plan";
import { FilmstripPictures } from "./filmstrip-pictures";
import { useLiveDraw } from "./live-value";
import { knownDuration } from "./seeking";

// The engine keeps a peak per hundredth of a second, and at most this many columns.
const peaksPerSecond = 100;
const mostColumns = 16384;
// The loudest peak a waveform is scaled to at least.
const quietest = 0.1;

// Calls `draw` whenever the visible part of the timeline changes: its scroll, its zoom, the
// window's size, the video's duration and shape.
function useTimelineView(session: EditorSession, draw: () => void) {
  const latest = useRef(draw);
  useEffect(() => {
    latest.current = draw;
  });
  useEffect(() => {
    const redraw = () => latest.current();
    const strip = session.strip;
    const player = session.player;
    const unsubscribe = [session.zoom.subscribe(redraw), session.duration.subscribe(redraw)];
    strip?.addEventListener("scroll", redraw, { passive: true });
    for (const event of pictureShapeEvents) player?.addEventListener(event, redraw);
    // The strip is as wide as the window lets it be.
    window.addEventListener("resize", redraw);
    redraw();
    return () => {
      unsubscribe.forEach((stop) => stop());
      strip?.removeEventListener("scroll", redraw);
      for (const event of pictureShapeEvents) player?.removeEventListener(event, redraw);
      window.removeEventListener("resize", redraw);
    };
  }, [session]);
}

function Filmstrip({ session, source }: { session: EditorSession; source: string }) {
  const row = useRef<HTMLDivElement>(null);
  const pictures = useRef<FilmstripPictures | null>(null);
  useEffect(() => {
    const shown = new FilmstripPictures(session, source, row.current!);
    pictures.current = shown;
    shown.refresh();
    return () => shown.stop();
  }, [session, source]);
  const refresh = () => pictures.current?.refresh();
  useTimelineView(session, refresh);
  useLiveDraw(session.frames, refresh);
  useLiveDraw(session.keyFrames, refresh);
  useLiveDraw(session.framesListed, refresh);
  return <div ref={row} className="filmstrip" />;
}

function Waveform({ session, source }: { session: EditorSession; source: string }) {
  const row = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  // Undefined until the host answers, null for a video without sound.
  const peaks = useRef<number[] | null | undefined>(undefined);
  const asked = useRef(false);

  const draw = () => {
    const { strip, track } = session;
    const duration = session.duration.get();
    if (!strip || !track || !row.current) return;
    if (!asked.current && knownDuration(duration)) {
      asked.current = true;
      const columns = Math.min(mostColumns, Math.max(1, Math.round(duration * peaksPerSecond)));
      waveform(source, columns).then(
        (made) => {
          peaks.current = Array.isArray(made) && made.length > 0 ? made : null;
          draw();
        },
        (failure: unknown) => {
          console.warn("cannot make the waveform of", source, failure);
          peaks.current = null;
          draw();
        },
      );
    }
    const shown = peaks.current;
    // The row keeps its place while the waveform is made, so that the seek bar and the range's
    // handles above it do not move under the pointer when it comes; it goes only when there is
    // no waveform to show.
    row.current.hidden = shown === null;
    if (!shown) return;
    const width = strip.clientWidth;
    const height = row.current.clientHeight;
    const ratio = devicePixelRatio;
    const picture = canvas.current!;
    picture.style.left = `${strip.scrollLeft}px`;
    picture.style.width = `${width}px`;
    picture.width = Math.round(width * ratio);
    picture.height = Math.round(height * ratio);
    const context = picture.getContext("2d");
    if (!context) return;
    context.fillStyle = getComputedStyle(picture).color;
    const columns = pixelPeaks(shown, track.getBoundingClientRect().width * ratio, strip.scrollLeft * ratio, picture.width);
    // Drawn against the video's loudest moment, so that a quiet recording still shows its shape;
    // near silence stays near flat.
    const loudest = shown.reduce((most, peak) => Math.max(most, peak), quietest);
    columns.forEach((peak, x) => {
      const bar = Math.max(1, (peak / loudest) * picture.height);
      context.fillRect(x, (picture.height - bar) / 2, 1, bar);
    });
  };

  useTimelineView(session, draw);
  return (
    <div ref={row} className="waveform">
      <canvas ref={canvas} />
    </div>
  );
}

export function TimelineStrips({
  session,
  source,
  onPointerDown,
}: {
  session: EditorSession;
  source: string;
  onPointerDown: (event: ReactPointerEvent<HTMLDivElement>) => void;
}) {
  return (
    <div className="timeline-strips" onPointerDown={onPointerDown}>
      <Filmstrip session={session} source={source} />
      <Waveform session={session} source={source} />
    </div>
  );
}
