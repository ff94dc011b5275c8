/// <reference types="node" />
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { SettingsProvider } from "../stores/settings-store";
import { LookApplier } from "./look-applier";

// A stand-in for the system's appearance preference, which jsdom does not have.
function systemAppearance(light: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return light;
    },
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal("matchMedia", (text: string) => {
    expect(text).toBe("(prefers-color-scheme: light)");
    return query;
  });
  return {
    change(toLight: boolean) {
      light = toLight;
      act(() => listeners.forEach((listener) => listener()));
    },
    listenerCount: () => listeners.size,
  };
}

function applyLook(settings: object) {
  const storage = window.localStorage;
  storage.setItem("state", JSON.stringify(settings));
  return render(
    <SettingsProvider storage={storage}>
      <LookApplier />
    </SettingsProvider>,
  );
}

const root = document.documentElement;

beforeEach(() => {
  delete root.dataset.theme;
  delete root.dataset.font;
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  window.localStorage.clear();
});

describe("LookApplier", () => {
  it("follows the system's appearance as it changes under the auto theme", () => {
    const system = systemAppearance(false);
    applyLook({ theme: "auto" });
    expect(root.dataset.theme).toBe("dark");
    system.change(true);
    expect(root.dataset.theme).toBe("light");
    system.change(false);
    expect(root.dataset.theme).toBe("dark");
  });

  it("stays dark under the dark theme whatever the system prefers", () => {
    const system = systemAppearance(true);
    applyLook({ theme: "dark" });
    expect(root.dataset.theme).toBe("dark");
    system.change(true);
    expect(root.dataset.theme).toBe("dark");
    expect(system.listenerCount()).toBe(0);
  });

  it("applies the light theme and the font", () => {
    systemAppearance(false);
    applyLook({ theme: "light", font: "boring" });
    expect(root.dataset.theme).toBe("light");
    expect(root.dataset.font).toBe("boring");
  });

  it("stops following the system once unmounted", () => {
    const system = systemAppearance(false);
    const { unmount } = applyLook({ theme: "auto" });
    unmount();
    expect(system.listenerCount()).toBe(0);
  });
});

describe("the look inlined in index.html", () => {
  // The script that paints the stored look before the interface's own script has loaded.
  const page = readFileSync(import.meta.dirname + "/../../index.html", "utf8");
  const firstPaint = new Function(/<script>([\s\S]*?)<\/script>/.exec(page)![1]) as () => void;

  it.each([
    [{}, false],
    [{}, true],
    [{ theme: "auto" }, false],
    [{ theme: "auto" }, true],
    [{ theme: "light" }, false],
    [{ theme: "dark" }, true],
    [{ font: "boring" }, true],
    [{ theme: "light", font: "pelto" }, true],
  ])("paints %j with a system that prefers light: %s as the look applies it", (settings, light) => {
    systemAppearance(light);
    window.localStorage.setItem("state", JSON.stringify(settings));
    firstPaint();
    const painted = { ...root.dataset };
    delete root.dataset.theme;
    delete root.dataset.font;
    applyLook(settings);
    expect(painted).toEqual({ ...root.dataset });
    expect(Object.keys(painted).sort()).toEqual(["font", "theme"]);
  });
});
