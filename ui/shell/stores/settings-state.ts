// The settings store's state, its pure reducer, and the persisted form.
import type { Settings } from "../types";

// In the order of the persisted object's keys.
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

// A copy that shares no list with the defaults, so nothing can change them.
function copyOfDefaults(): StoredSettings {
  return { ...defaultSettings, videoFolders: [...defaultSettings.videoFolders] };
}

export function settingsReducer(state: StoredSettings, action: SettingsAction): StoredSettings {
  switch (action.type) {
    case "set":
      return { ...state, [action.key]: action.value };
    case "reset":
      return copyOfDefaults();
    default:
      throw new Error("Unsupported action");
  }
}

export const storageKey = "state";

// The stored object laid over the defaults. Its values are taken as they are; a stored number,
// boolean or null has no keys to lay over.
export function loadSettings(storage: Storage): StoredSettings {
  const text = storage.getItem(storageKey) ?? "{}";
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch (error) {
    console.error("failed to load persisted settings", error);
    return copyOfDefaults();
  }
  // Spreading defines the keys as the object's own, so even a stored "__proto__" stays a plain key.
  return { ...copyOfDefaults(), ...(stored as object) };
}

// Compact JSON with the known keys first, in their fixed order, then any others. Written out key
// by key because an object lists keys that look like numbers before all others.
export function settingsText(settings: StoredSettings): string {
  const known = Object.keys(defaultSettings).filter((key) => Object.hasOwn(settings, key));
  const others = Object.keys(settings).filter((key) => !Object.hasOwn(defaultSettings, key));
  const members = [...known, ...others].flatMap((key) => {
    // Like JSON.stringify, leave out members whose value has no JSON form (undefined, functions).
    const value: string | undefined = JSON.stringify(settings[key]);
    return value === undefined ? [] : [`${JSON.stringify(key)}:${value}`];
  });
  return `{${members.join(",")}}`;
}

export function persistSettings(storage: Storage, settings: StoredSettings): void {
  storage.setItem(storageKey, settingsText(settings));
}
