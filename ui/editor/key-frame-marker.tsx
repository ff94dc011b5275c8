// Where a lossless clip of the range would really start: the key frame at or before the range's
// start, marked on the timeline while a lossless file type can be chosen (no crop is drawn).
import { useRef } from "react";
import { uncropped } from "./crop-rect";
import type { EditorSession } from "./editor-session";
import { clipSpan, keyFrameAtOrBefore } from "./frames";
import { useLiveDraw } from "./live-value";
import { knownDuration } from "./seeking";

// The copied clip's start as a fraction of the duration, or null when there is nothing to mark.
function markedFraction(session: EditorSession): number | null {
  const keys = session.keyFrames.get();
  const frames = session.frames.get();
  const duration = session.duration.get();
  if (!keys || !frames || !knownDuration(duration) || !uncropped(session.crop.get())) return null;
  const range = session.range.get();
  const { start } = clipSpan(frames, range.start * duration, (range.start + range.width) * duration, duration);
  return keyFrameAtOrBefore(keys, start) / duration;
}

export function KeyFrameMarker({ session }: { session: EditorSession }) {
  const marker = useRef<HTMLDivElement>(null);
  const draw = () => {
    const fraction = markedFraction(session);
    marker.current!.hidden = fraction === null;
    if (fraction !== null) marker.current!.style.left = `${fraction * 100}%`;
  };
  useLiveDraw(session.keyFrames, draw);
  useLiveDraw(session.frames, draw);
  useLiveDraw(session.duration, draw);
  useLiveDraw(session.crop, draw);
  useLiveDraw(session.range, draw);
  return <div ref={marker} className="key-frame-marker" hidden />;
}
