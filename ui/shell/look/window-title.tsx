import { useEffect } from "react";
import { appWindow } from "../../platform";

export function windowTitle(parts: string | string[]): string {
  const list = typeof parts === "string" ? [parts] : parts;
  return ["snibo", ...list.map((part) => part.trim()).filter(Boolean)].join(" | ");
}

export function WindowTitle({ parts }: { parts: string | string[] }) {
  const title = windowTitle(parts);
  useEffect(() => {
    void appWindow.setTitle(title).catch(() => {});
    return () => void appWindow.setTitle("snibo").catch(() => {});
  }, [title]);
  return null;
}
