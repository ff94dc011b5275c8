import { useEffect } from "react";
import { appWindow } from "../../platform";
import { reportToConsole } from "../report-failure";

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

function setTitle(title: string): void {
  reportToConsole(appWindow.setTitle(title), "cannot set the window title");
}
