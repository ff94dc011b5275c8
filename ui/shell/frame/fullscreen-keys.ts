// Escape leaves full screen; F11, Alt+Enter and Meta+Enter toggle it. They act on key release
// whatever has the focus, and are not consumed.
import { appWindow } from "../../platform";

type FullscreenAction = "leave" | "toggle" | null;

export function fullscreenAction(event: Pick<KeyboardEvent, "key" | "altKey" | "metaKey">): FullscreenAction {
  if (event.key === "Escape") return "leave";
  if (event.key === "F11") return "toggle";
  if (event.key === "Enter" && (event.altKey || event.metaKey)) return "toggle";
  return null;
}

export async function applyFullscreenKey(event: KeyboardEvent): Promise<void> {
  const action = fullscreenAction(event);
  if (action === "leave") await appWindow.setFullscreen(false);
  if (action === "toggle") await appWindow.setFullscreen(!(await appWindow.isFullscreen()));
}
