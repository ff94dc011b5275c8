// What the user gets after an export: the error dialog's text, or the file opened or revealed.
import { files } from "../../platform";
import { errorText } from "../shared";

export function saveErrorMessage(failure: unknown): string {
  return `Failed to save file.\nThere may be more details in the console.\n\n${errorText(failure)}`;
}

// Opens the written file with its default application ("true") or reveals it in the file
// manager ("folder"); any other setting does nothing. Not awaited, and a failure is only
// logged: the next export may already be running.
export function followUp(output: string, openAfterSave: unknown): void {
  if (!output) return;
  const done =
    openAfterSave === "true"
      ? files.openUrl("file://" + output)
      : openAfterSave === "folder"
        ? files.showFile(output)
        : undefined;
  done?.catch((failure: unknown) => console.error("after saving", output, failure));
}
