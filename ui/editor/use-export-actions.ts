// The export actions bound to the page's video, the queue and the audio setting. The user asked
// for them, so a failure (of the save dialog, say) is shown; the queue reports export errors.
import { useMemo } from "react";
import { reportToUser } from "../shell/report-failure";
import { useAppStore } from "../shell/stores/app-store";
import { useSettings } from "../shell/stores/settings-store";
import type { EditorSession } from "./editor-session";
import { saveClip, saveImage, type ExportContext } from "./export-actions";

export function useExportActions(session: EditorSession, videoPath: string) {
  const { pushExport } = useAppStore();
  const { saveAudio } = useSettings().settings;
  return useMemo(() => {
    const context: ExportContext = { session, videoPath, saveAudio, pushExport };
    const run = (action: (context: ExportContext) => Promise<void>) => () => reportToUser(action(context));
    return { saveImage: run(saveImage), saveClip: run(saveClip) };
  }, [session, videoPath, saveAudio, pushExport]);
}
