import { useLayoutEffect } from "react";
import { useSettings } from "../stores/settings-store";
import { paletteFor, prefersLightQuery } from "./theme";

// Applies the theme and font settings to the whole window, at start and on every change,
// through attributes on the root element that the style sheet keys on.
export function LookApplier() {
  const { theme, font } = useSettings().settings;

  useLayoutEffect(() => {
    const root = document.documentElement;
    if (theme !== "auto") {
      root.dataset.theme = paletteFor(theme, false);
      return;
    }
    const system = window.matchMedia(prefersLightQuery);
    const follow = () => {
      root.dataset.theme = paletteFor(theme, system.matches);
    };
    follow();
    system.addEventListener("change", follow);
    return () => system.removeEventListener("change", follow);
  }, [theme]);

  useLayoutEffect(() => {
    document.documentElement.dataset.font = font === "boring" ? "boring" : "pelto";
  }, [font]);

  return null;
}
