import { useEffect } from "react";
import { appWindow } from "../../platform";

// "snibo", then " | " and each part that is not blank, trimmed.
export function windowTitle(parts: string | string[]): string {
  const list = typeof parts === "string" ? [parts] : parts;
  return ["snibo", ...list.map((part) => part.trim()).filter(Boolean)].join(" | ");
}

// Gives the window its title while shown; the title returns to "snibo" when it goes away.
export function WindowTitle({ parts }: { parts: string | string[] }) {
  const title = windowTitle(parts);
  useEffect(() => {
    setTitle(title);
    return () => setTitle("snibo");
  }, [title]);
  return null;
}

// The title is cosmetic: where no window answers (a page drawn on its own) it is simply not set.
function setTitle(title: string): void {
  appWindow.setTitle(title).catch(() => {});
}
