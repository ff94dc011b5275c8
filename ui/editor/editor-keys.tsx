// The editor's keys, active while the page is shown. Only keys that act lose the view's own
// handling (Space and the arrows would otherwise scroll).
import { useEffect } from "react";
import type { EditorSession } from "./editor-session";
import { keyCommand, stepSeconds, type EditorCommand } from "./key-bindings";
import { useExportActions } from "./use-export-actions";

export function EditorKeys({ session, videoPath }: { session: EditorSession; videoPath: string }) {
  const { saveClip } = useExportActions(session, videoPath);
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const command = keyCommand(event);
      if (!command) return;
      event.preventDefault();
      runCommand(session, command, saveClip);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [session, saveClip]);
  return null;
}

function runCommand(session: EditorSession, command: EditorCommand, saveClip: () => void): void {
  const duration = session.duration.get();
  switch (command.kind) {
    case "step":
      return session.stepBy(command.direction * stepSeconds(command.speed, duration, session.zoom.get()));
    case "frame":
      return session.stepFrame(command.direction);
    case "clip-start":
      return session.jumpTo(session.range.get().start);
    case "clip-end":
      return session.jumpTo(session.rangeEnd());
    case "restart-clip":
      return session.restartClip();
    case "toggle-preview":
      return session.togglePreview();
    case "toggle-play":
      return session.togglePlay();
    case "toggle-mute":
      return session.toggleMute();
    case "zoom-in":
      return session.zoomIn();
    case "zoom-out":
      return session.zoomOut();
    case "reset-zoom":
      return session.resetZoom();
    case "center-track":
      return session.centerTrack();
    case "save-clip":
      return saveClip();
  }
}
