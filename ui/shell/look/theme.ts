// Which palette a theme setting shows.
import type { Settings } from "../types";

type Palette = "dark" | "light";

// The system's preference, as a media query that matches when it asks for a light appearance.
export const prefersLightQuery = "(prefers-color-scheme: light)";

// "auto" follows the system; anything unknown falls back to the dark palette, the starting point.
export function paletteFor(theme: Settings["theme"], systemPrefersLight: boolean): Palette {
  if (theme === "auto") return systemPrefersLight ? "light" : "dark";
  return theme === "light" ? "light" : "dark";
}
