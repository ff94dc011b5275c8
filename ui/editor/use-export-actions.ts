// The export actions bound to the page's video, the queue and the audio setting. Failures are
// not the user's business here (the queue reports export errors), so they go to the console.
import { useMemo } from "react";
import { useAppStore } from "../shell/stores/app-store";
import { useSettings } from "../shell/stores/settings-store";
import type { EditorSession } from "./editor-session";
import { saveClip, saveImage, type ExportContext } from "./export-actions";

export function useExportActions(session: EditorSession, videoPath: string) {
  const { pushExport } = useAppStore();
  const { saveAudio } = useSettings().settings;
  return useMemo(() => {
    const context: ExportContext = { session, videoPath, saveAudio, pushExport };
    const run = (action: (context: ExportContext) => Promise<void>) => () => {
      action(context).catch((error: unknown) => console.error(error));
    };
    return { saveImage: run(saveImage), saveClip: run(saveClip) };
  }, [session, videoPath, saveAudio, pushExport]);
}
