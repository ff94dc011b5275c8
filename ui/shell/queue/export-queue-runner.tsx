// Runs the export queue, one record at a time in push order, whatever page is shown.
import { useEffect, useRef } from "react";
import { dialogs, ffmpeg } from "../../platform";
import { useAppStore } from "../stores/app-store";
import { useSettings } from "../stores/settings-store";
import type { ExportRecord } from "../types";
import { followUp, saveErrorMessage } from "./export-outcome";

export function ExportQueueRunner() {
  const { queue, shiftQueue } = useAppStore();
  const { openAfterSave } = useSettings().settings;
  const head: ExportRecord | undefined = queue[0];

  // A head is new when it is another record, not merely an equal one: two identical exports
  // pushed one after the other both run.
  const lastHead = useRef(head);
  // The follow-up goes by the setting when the export ends, not when it started.
  const currentOpenAfterSave = useRef(openAfterSave);
  useEffect(() => {
    currentOpenAfterSave.current = openAfterSave;
  }, [openAfterSave]);

  useEffect(() => {
    if (head === lastHead.current) return;
    lastHead.current = head;
    if (!head) return;
    void (async () => {
      try {
        await ffmpeg.runExport(head);
        followUp(head.output, currentOpenAfterSave.current);
      } catch (failure) {
        console.error("export failed", head, failure);
        // The record heads the queue until the user has closed its dialog.
        await dialogs
          .message(saveErrorMessage(failure), { title: "Save error", kind: "error" })
          .catch((dialogFailure: unknown) => console.error("cannot show the save error", dialogFailure));
      } finally {
        shiftQueue();
      }
    })();
  }, [head, shiftQueue]);

  return null;
}
