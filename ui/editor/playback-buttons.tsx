// Play or pause, preview the clip, mute: the first buttons of the button row.
import { Button, Icon } from "../shell/look";
import type { EditorSession } from "./editor-session";
import { useLiveValue } from "./live-value";

export function PlaybackButtons({ session }: { session: EditorSession }) {
  const { paused, muted, previewing } = useLiveValue(session.playback);
  const looping = previewing && !paused;
  return (
    <>
      <Button className="editor-button" title={paused ? "Play" : "Pause"} onClick={session.togglePlay}>
        <Icon name={paused ? "play" : "pause"} />
      </Button>
      <Button
        className="editor-button"
        title={looping ? "Stop preview" : "Preview clip"}
        onClick={session.togglePreview}
      >
        <Icon name={looping ? "noPreview" : "preview"} />
      </Button>
      <Button className="editor-button" title={muted ? "Unmute" : "Mute"} onClick={session.toggleMute}>
        <Icon name={muted ? "muted" : "sound"} />
      </Button>
    </>
  );
}
