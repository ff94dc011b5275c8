// The clip range follows the application store: restored from it when the page opens and
// whenever the stored range changes, written back with the page's video when the page is left
// or shows another video.
import { useEffect, useLayoutEffect } from "react";
import { useAppStore } from "../shell/stores/app-store";
import type { EditorSession } from "./editor-session";

export function ClipRangeSync({ session, videoPath }: { session: EditorSession; videoPath: string }) {
  const { video, setVideo } = useAppStore();
  const { clipStart, clipEnd } = video;

  useLayoutEffect(() => {
    session.setRange(clipStart, clipEnd);
  }, [session, clipStart, clipEnd]);

  useEffect(
    () => () => {
      const { start } = session.range.get();
      setVideo({ path: videoPath, clipStart: start, clipEnd: session.rangeEnd() });
    },
    [session, videoPath, setVideo],
  );
  return null;
}
