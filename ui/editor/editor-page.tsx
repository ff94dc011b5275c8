// The editor: one video with its player, timeline, crop, controls and export actions. The page
// itself renders only when its video changes; everything live is drawn by its parts.
import { useState, type PointerEvent } from "react";
import { useSearchParams } from "react-router";
import { WindowTitle } from "../shell/look";
import { ClipRangeSync } from "./clip-range-sync";
import { cropGesture } from "./crop-drag";
import { CropOverlay } from "./crop-overlay";
import { useDrag } from "./drag-gesture";
import { EditorKeys } from "./editor-keys";
import { EditorSession } from "./editor-session";
import { ExactFrame } from "./exact-frame";
import { LoadingIndicators } from "./loading-indicators";
import { PlaybackButtons } from "./playback-buttons";
import { Player } from "./player";
import { SaveGroup } from "./save-group";
import { ShortcutHelpPanel } from "./shortcut-help-panel";
import { TimeReadout } from "./time-readout";
import { Timeline } from "./timeline";
import { videoName } from "./video-name";
import { ZoomGroup } from "./zoom-group";
import "./editor-page.css";

export function EditorPage() {
  const [session] = useState(() => new EditorSession());
  const drag = useDrag();
  const videoPath = useSearchParams()[0].get("v") ?? "";
  if (!videoPath) throw new Error("No video path!");

  const pressPicture = (event: PointerEvent) => {
    const gesture = cropGesture(session);
    if (gesture) drag(event.nativeEvent, gesture);
  };

  return (
    <div className="editor">
      <WindowTitle parts={["edit", videoName(videoPath)]} />
      <ClipRangeSync session={session} videoPath={videoPath} />
      <EditorKeys session={session} videoPath={videoPath} />
      <div className="videocontainer" onContextMenu={(event) => event.preventDefault()}>
        <Player session={session} source={videoPath} onPointerDown={pressPicture} />
        <ExactFrame session={session} source={videoPath} />
        <CropOverlay session={session} />
      </div>
      <div className="controls">
        <LoadingIndicators session={session} />
        <Timeline session={session} source={videoPath} />
        <div className="buttons">
          <PlaybackButtons session={session} />
          <TimeReadout session={session} />
          <ZoomGroup session={session} />
          <SaveGroup session={session} videoPath={videoPath} />
        </div>
      </div>
      <ShortcutHelpPanel />
    </div>
  );
}
