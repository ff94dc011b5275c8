// The settings store's state, its pure reducer, and the persisted form.
import type { Settings } from "../types";

export const defaultSettings: Settings = {
  theme: "auto",
  font: "pelto",
  openAfterSave: "true",
  videoFolders: [],
  saveAudio: "always",
  itemsPerPage: 30,
  sort: "mtime",
  sortDir: "desc",
  customCss: "",
};

// Keys that are not among the defaults' survive loading and saving until a reset.
export type StoredSettings = Settings & Record<string, unknown>;

export type SettingsAction = { type: "set"; key: string; value: unknown } | { type: "reset" };

export function settingsReducer(state: StoredSettings, action: SettingsAction): StoredSettings {
  switch (action.type) {
    case "set":
      return { ...state, [action.key]: action.value };
    case "reset":
      return { ...defaultSettings, videoFolders: [] };
    default:
      throw new Error("Unsupported action");
  }
}

export const storageKey = "state";

export function loadSettings(storage: Storage): StoredSettings {
  const text = storage.getItem(storageKey) ?? "{}";
  try {
    const parsed: unknown = JSON.parse(text);
    const stored = parsed !== null && typeof parsed === "object" ? parsed : {};
    return { ...defaultSettings, ...stored } as StoredSettings;
  } catch (error) {
    console.error("failed to load persisted settings", error);
    return { ...defaultSettings };
  }
}

export function persistSettings(storage: Storage, settings: StoredSettings): void {
  storage.setItem(storageKey, JSON.stringify(settings));
}
