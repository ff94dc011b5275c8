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

  it("keeps the fixed order whatever order the keys were stored in", () => {
    const { written } = loadAndPersist('{"customCss":"a{}","openAfterSave":"false","itemsPerPage":-5,"theme":"light"}');
    expect(written).toBe(
      '{"theme":"light","font":"pelto","openAfterSave":"false","videoFolders":[],"saveAudio":"always","itemsPerPage":-5,"sort":"mtime","sortDir":"desc","customCss":"a{}"}',
    );
  });

  // 100,000 levels, beyond any stack that writing it back, or walking it, would need.
  const deep = "[".repeat(100_000) + "]".repeat(100_000);
  const sound = { theme: "dark", videoFolders: ["/a"], itemsPerPage: 12, customCss: "b{}" };

  it.each([
    ["a folder that is no text", { videoFolders: [{}] }, { videoFolders: [] }],
    ["folders among other values", { videoFolders: ["/x", 3, null, "/y", ["/z"]] }, { videoFolders: ["/x", "/y"] }],
    ["a list that is no list", { videoFolders: "/x" }, {}],
    ["a value nested 100,000 levels deep", { customCss: "DEEP" }, {}],
    ["wrong types for every key", { theme: 7, font: null, openAfterSave: true, videoFolders: {}, saveAudio: [], itemsPerPage: "30", sort: {}, sortDir: 1, customCss: 0 }, {}],
    ["texts outside each key's choices", { theme: "Dark", font: "comic", openAfterSave: "yes", saveAudio: "sometimes", sort: "name", sortDir: "up" }, {}],
  ])("resets %s to the default and keeps the sound keys", (_, damaged, expected) => {
    const consoleWarn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const text = JSON.stringify({ ...sound, ...damaged }).replace('"DEEP"', deep);
    const { settings, written } = loadAndPersist(text);
    // Keys the damaged ones do not name keep their stored values.
    const kept = Object.fromEntries(Object.entries(sound).filter(([key]) => !(key in damaged)));
    expect(settings).toEqual({ ...defaultSettings, ...kept, ...expected });
    expect(JSON.parse(written ?? "")).toEqual(settings);
    expect(consoleWarn).toHaveBeenCalledOnce();
    expect(String(consoleWarn.mock.calls[0][1]).split(", ").sort()).toEqual(Object.keys(damaged).sort());
  });

  it("keeps a key it does not know unless its value nests too deep to write back", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { settings, written } = loadAndPersist(`{"zoom":{"levels":[[1,2],[3]]},"deep":${deep},"theme":"dark"}`);
    expect(settings).toEqual({ ...defaultSettings, theme: "dark", zoom: { levels: [[1, 2], [3]] } });
    expect(written).toBe(defaultText.replace('"auto"', '"dark"').slice(0, -1) + ',"zoom":{"levels":[[1,2],[3]]}}');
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
