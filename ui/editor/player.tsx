// The video itself: told to play, pause and mute by the playback state, and reporting every
// presented frame, time update and the metadata to the session.
import { useEffect, useLayoutEffect, useRef, type PointerEvent } from "react";
import { mediaUrl } from "../platform";
import type { EditorSession } from "./editor-session";
import { useLiveValue } from "./live-value";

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
    const onMetadata = () => session.duration.set(video.duration);
    video.addEventListener("timeupdate", onTimeUpdate);
    video.addEventListener("loadedmetadata", onMetadata);
    // The metadata may have arrived before this effect ran.
    if (video.readyState >= HTMLMediaElement.HAVE_METADATA) onMetadata();
    return () => {
      video.cancelVideoFrameCallback(frameRequest);
      video.removeEventListener("timeupdate", onTimeUpdate);
      video.removeEventListener("loadedmetadata", onMetadata);
    };
  }, [session]);

  useEffect(() => {
    ref.current!.muted = muted;
  }, [muted]);

  // Also told again for a new source, which would otherwise stay paused while playing is asked.
  useEffect(() => {
    const video = ref.current!;
    if (paused) video.pause();
    // A refused start is ignored: `paused` keeps what the user asked for.
    else video.play().catch(() => {});
  }, [paused, source]);

  return (
    <video
      ref={ref}
      className="editor-video"
      src={mediaUrl(source)}
      preload="auto"
      loop
      playsInline
      onPointerDown={onPointerDown}
    />
  );
}
