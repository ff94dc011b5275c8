import { afterEach, describe, expect, it, vi } from "vitest";
import {
  defaultSettings,
  loadSettings,
  persistSettings,
  settingsReducer,
  storageKey,
  type SettingsAction,
  type StoredSettings,
} from "./settings-state";

const defaultText =
  '{"theme":"auto","font":"pelto","openAfterSave":"true","videoFolders":[],"saveAudio":"always","itemsPerPage":30,"sort":"mtime","sortDir":"desc","customCss":""}';

// The view's storage as the interface sees it, starting with the given stored text.
function storage(stored?: string): Storage {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem(storageKey, stored);
  return localStorage;
}

// Loads, then writes back as the store does right after loading.
function loadAndPersist(stored?: string): { settings: StoredSettings; written: string | null } {
  const store = storage(stored);
  const settings = loadSettings(store);
  persistSettings(store, settings);
  return { settings, written: store.getItem(storageKey) };
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("loading and persisting settings", () => {
  it("writes the defaults as compact JSON in the fixed key order when nothing is stored", () => {
    const { settings, written } = loadAndPersist();
    expect(settings).toEqual(defaultSettings);
    expect(written).toBe(defaultText);
  });

  it("fills the keys a stored object lacks and writes the full object back", () => {
    const { settings, written } = loadAndPersist('{"theme":"dark"}');
    expect(settings).toEqual({ ...defaultSettings, theme: "dark" });
    expect(written).toBe(defaultText.replace('"theme":"auto"', '"theme":"dark"'));
  });

  it("keeps the fixed order whatever order the keys were stored in, and values as stored", () => {
    const { written } = loadAndPersist('{"customCss":"a{}","openAfterSave":"false","itemsPerPage":"many","theme":7}');
    expect(written).toBe(
      '{"theme":7,"font":"pelto","openAfterSave":"false","videoFolders":[],"saveAudio":"always","itemsPerPage":"many","sort":"mtime","sortDir":"desc","customCss":"a{}"}',
    );
  });

  it("replaces stored text that is not JSON by the defaults and says so on the console", () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const { settings, written } = loadAndPersist("{theme: dark");
    expect(settings).toEqual(defaultSettings);
    expect(written).toBe(defaultText);
    expect(consoleError).toHaveBeenCalledWith("failed to load persisted settings", expect.any(SyntaxError));
  });

  it.each(["42", "true", "null"])("takes no keys from a stored %s", (stored) => {
    const consoleError = vi.spyOn(console, "error");
    expect(loadAndPersist(stored).written).toBe(defaultText);
    expect(consoleError).not.toHaveBeenCalled();
  });

  it("keeps extra keys after the known ones, even keys that look like numbers", () => {
    const { settings, written } = loadAndPersist('{"7":"x","zoom":1.5,"theme":"light","__proto__":{"a":1}}');
    expect(settings.zoom).toBe(1.5);
    expect(Object.getPrototypeOf(settings)).toBe(Object.prototype);
    expect(written).toBe(`${defaultText.replace('"auto"', '"light"').slice(0, -1)},"7":"x","zoom":1.5,"__proto__":{"a":1}}`);
  });

  it("never lets a loaded or reset object share the defaults' folder list", () => {
    const loaded = loadSettings(storage());
    loaded.videoFolders.push("/media");
    const reset = settingsReducer(loaded, { type: "reset" });
    reset.videoFolders.push("/other");
    expect(defaultSettings.videoFolders).toEqual([]);
    expect(loadSettings(storage()).videoFolders).toEqual([]);
  });
});

describe("settingsReducer", () => {
  it("sets one key and leaves the others", () => {
    const state = loadSettings(storage('{"sort":"size"}'));
    const next = settingsReducer(state, { type: "set", key: "videoFolders", value: ["/a", "/b"] });
    expect(next).toEqual({ ...defaultSettings, sort: "size", videoFolders: ["/a", "/b"] });
    expect(state.videoFolders).toEqual([]);
  });

  it("keeps an extra key through a set and drops it on a reset", () => {
    const state = loadSettings(storage('{"zoom":2,"theme":"dark"}'));
    const set = settingsReducer(state, { type: "set", key: "font", value: "boring" });
    expect(set.zoom).toBe(2);
    const reset = settingsReducer(set, { type: "reset" });
    expect(reset).toEqual(defaultSettings);
    expect(Object.keys(reset)).toEqual(Object.keys(defaultSettings));
  });

  it("refuses an unknown action", () => {
    const state = loadSettings(storage());
    expect(() => settingsReducer(state, { type: "clear" } as unknown as SettingsAction)).toThrow(
      new Error("Unsupported action"),
    );
  });
});
