// "Save image" and "Save clip" at the right end of the button row.
import { Button, Icon } from "../shell/look";
import type { EditorSession } from "./editor-session";
import { useExportActions } from "./use-export-actions";

export function SaveGroup({ session, videoPath }: { session: EditorSession; videoPath: string }) {
  const { saveImage, saveClip } = useExportActions(session, videoPath);
  return (
    <span className="save">
      <Button className="editor-button" title="Save image" onClick={saveImage}>
        <Icon name="exportImage" />
      </Button>
      <Button className="editor-button" title="Save clip" onClick={saveClip}>
        <Icon name="exportClip" />
      </Button>
    </span>
  );
}
