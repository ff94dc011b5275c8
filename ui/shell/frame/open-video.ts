// Opening a video in the editor: from the open dialog or from files dropped on the window.
import { dialogs } from "../../platform";
import { canPlay } from "../videos/can-play";
import { editLink } from "../videos/edit-link";

type Navigate = (to: string) => void;

export async function openPath(path: string | undefined, navigate: Navigate): Promise<void> {
  if (!path) return;
  if (!canPlay(path)) {
    await dialogs.message("File is not a supported video format :(", { kind: "error" });
    return;
  }
  navigate(editLink(path));
}

export async function openVideo(navigate: Navigate): Promise<void> {
  const picked = await dialogs.open({ multiple: false, directory: false });
  await openPath(picked?.[0], navigate);
}
