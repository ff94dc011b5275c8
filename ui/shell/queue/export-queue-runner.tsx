// Runs the export queue, one record at a time in push order, whatever page is shown.
import { useEffect, useRef } from "react";
import { dialogs, ffmpeg } from "../../platform";
import { useAppStore } from "../stores/app-store";
import { useSettings } from "../stores/settings-store";
import type { QueuedExport } from "../types";
import { followUp, saveErrorMessage } from "./export-outcome";

export function ExportQueueRunner() {
  const { queue, shiftQueue, reportProgress } = useAppStore();
  const { openAfterSave } = useSettings().settings;
  const head: QueuedExport | undefined = queue[0];

  // A head is new when it is another record, told by its task: two equal exports pushed one
  // after the other both run.
  const lastTask = useRef(head?.task);
  // The follow-up goes by the setting when the export ends, not when it started.
  const currentOpenAfterSave = useRef(openAfterSave);
  useEffect(() => {
    currentOpenAfterSave.current = openAfterSave;
  }, [openAfterSave]);

  useEffect(() => ffmpeg.onExportProgress(({ task, done, total }) => reportProgress(task, done, total)), [reportProgress]);

  useEffect(() => {
    if (head?.task === lastTask.current) return;
    lastTask.current = head?.task;
    if (!head) return;
    void (async () => {
      try {
        await ffmpeg.runExport(head, head.task);
        followUp(head.output, currentOpenAfterSave.current);
      } catch (failure) {
        // A cancelled export has left nothing behind and is no error to the user.
        if (failure !== ffmpeg.exportCancelled) {
          console.error("export failed", head, failure);
          // The record heads the queue until the user has closed its dialog.
          await dialogs
            .message(saveErrorMessage(failure), { title: "Save error", kind: "error" })
            .catch((dialogFailure: unknown) => console.error("cannot show the save error", dialogFailure));
        }
      } finally {
        shiftQueue();
      }
    })();
  }, [head, shiftQueue]);

  return null;
}

// Cancels a record of the queue: a waiting one leaves it at once, the running one once FFmpeg
// has stopped and its output is gone.
export function cancelExport(queue: QueuedExport[], task: string, removeExport: (task: string) => void): Promise<void> {
  if (queue[0]?.task !== task) {
    removeExport(task);
    return Promise.resolve();
  }
  return ffmpeg.cancelExport(task).then(() => undefined);
}
