// The video itself: told to play, pause and mute by the playback state, and reporting every
// presented frame, time update and duration change to the session.
import { useEffect, useLayoutEffect, useRef, type PointerEvent } from "react";
import { playerUrl } from "../platform";
import type { EditorSession } from "./editor-session";
import { useLiveValue } from "./live-value";
import { editorDuration } from "./seeking";

interface PlayerProps {
  session: EditorSession;
  source: string;
  onPointerDown(event: PointerEvent<HTMLVideoElement>): void;
}

export function Player({ session, source, onPointerDown }: PlayerProps) {
  const ref = useRef<HTMLVideoElement>(null);
  const { paused, muted } = useLiveValue(session.playback);

  useLayoutEffect(() => {
    session.player = ref.current;
    return () => {
      session.player = null;
    };
  }, [session]);

  useEffect(() => {
    const video = ref.current!;
    let frameRequest = 0;
    const onFrame = (_now: number, frame: VideoFrameCallbackMetadata) => {
      frameRequest = video.requestVideoFrameCallback(onFrame);
      session.presentFrame(frame.mediaTime);
    };
    frameRequest = video.requestVideoFrameCallback(onFrame);
    const onTimeUpdate = () => session.timeUpdate();
    // The duration changes when the metadata arrives, and may change again later: a file without
    // a stored duration reports an infinite one at first and its real length once the player has
    // found its end.
    const onDuration = () => session.duration.set(editorDuration(video.duration));
    video.addEventListener("timeupdate", onTimeUpdate);
    video.addEventListener("durationchange", onDuration);
    // The duration may have arrived before this effect ran.
    onDuration();
    return () => {
      video.cancelVideoFrameCallback(frameRequest);
      video.removeEventListener("timeupdate", onTimeUpdate);
      video.removeEventListener("durationchange", onDuration);
    };
  }, [session]);

  useEffect(() => {
    ref.current!.muted = muted;
  }, [muted]);

  // Also told again for a new source, which would otherwise stay paused while playing is asked.
  useEffect(() => {
    const video = ref.current!;
    if (paused) video.pause();
    // A refused start changes nothing: `paused` keeps what the user asked for. Refusals are
    // routine (a pause that interrupts the start), so they go to the console's verbose level.
    else video.play().catch((refusal: unknown) => console.debug("the player refused to play", refusal));
  }, [paused, source]);

  return (
    <video
      ref={ref}
      className="editor-video"
      src={playerUrl(source)}
      preload="auto"
      loop
      playsInline
      onPointerDown={onPointerDown}
    />
  );
}
