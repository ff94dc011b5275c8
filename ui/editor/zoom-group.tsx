// Zoom out, the zoom in percent, zoom in.
import { Button, Icon } from "../shell/look";
import type { EditorSession } from "./editor-session";
import { useLiveValue } from "./live-value";

export function ZoomGroup({ session }: { session: EditorSession }) {
  const zoom = useLiveValue(session.zoom);
  return (
    <span className="zoom">
      <Button className="editor-button" title="Zoom out" onClick={session.zoomOut}>
        <Icon name="zoomout" />
      </Button>
      <span>{zoom}%</span>
      <Button className="editor-button" title="Zoom in" onClick={session.zoomIn}>
        <Icon name="zoomin" />
      </Button>
    </span>
  );
}
