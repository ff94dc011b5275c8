import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { storageKey } from "./settings-state";
import { SettingsProvider, useSettings, type SettingsStore } from "./settings-store";

// The native question dialog cannot open here, so the host's message channel answers it.
let answer: unknown;
const postMessage = vi.fn(async (_message: unknown) => JSON.stringify({ ok: answer }));

beforeEach(() => {
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  postMessage.mockClear();
  delete window.webkit;
  localStorage.clear();
});

function renderStore(): { current: () => SettingsStore } {
  let store: SettingsStore | undefined;
  function Reader() {
    store = useSettings();
    return <p>{store.settings.theme}</p>;
  }
  render(
    <SettingsProvider>
      <Reader />
    </SettingsProvider>,
  );
  return { current: () => store! };
}

const stored = () => JSON.parse(localStorage.getItem(storageKey)!);

describe("SettingsProvider", () => {
  it("writes the loaded settings back at once and again after every change", () => {
    localStorage.setItem(storageKey, '{"theme":"dark","zoom":3}');
    const store = renderStore();
    expect(localStorage.getItem(storageKey)).toMatch(/^\{"theme":"dark","font":"pelto",.*,"customCss":"","zoom":3\}$/);

    act(() => store.current().setSetting("sortDir", "asc"));
    expect(store.current().settings.sortDir).toBe("asc");
    expect(stored()).toMatchObject({ theme: "dark", sortDir: "asc", zoom: 3 });
  });

  it("resets only when the question is answered yes", async () => {
    localStorage.setItem(storageKey, '{"theme":"light","zoom":3}');
    const store = renderStore();

    answer = false;
    await act(() => store.current().resetSettings());
    expect(postMessage).toHaveBeenCalledWith({
      kind: "shell",
      op: "dialog.ask",
      args: { text: "Are you sure? This action cannot be undone.", kind: "warning" },
    });
    expect(store.current().settings.theme).toBe("light");

    answer = true;
    await act(() => store.current().resetSettings());
    expect(store.current().settings.theme).toBe("auto");
    expect(stored()).not.toHaveProperty("zoom");
  });
});
