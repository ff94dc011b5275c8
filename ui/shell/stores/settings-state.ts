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

// What each key may hold: the stored value when it is sound, otherwise nothing. A folder list
// keeps the folders that are texts.
const soundValue: { [Key in keyof Settings]: (value: unknown) => Settings[Key] | undefined } = {
  theme: oneOf("auto", "dark", "light"),
  font: oneOf("pelto", "boring"),
  openAfterSave: oneOf("true", "folder", "false"),
  videoFolders: (value) => (Array.isArray(value) ? onlyTexts(value) : undefined),
  saveAudio: oneOf("always", "never", "editor"),
  itemsPerPage: (value) => (typeof value === "number" ? value : undefined),
  sort: oneOf("mtime", "title", "size"),
  sortDir: oneOf("asc", "desc"),
  customCss: (value) => (typeof value === "string" ? value : undefined),
};

// The list itself when it holds only texts, so that a sound list does not count as damaged.
function onlyTexts(list: unknown[]): string[] {
  const texts = list.filter((item) => typeof item === "string");
  return texts.length === list.length ? (list as string[]) : texts;
}

function oneOf<Value extends string>(...values: Value[]): (value: unknown) => Value | undefined {
  return (value) => values.find((known) => known === value);
}

// Keys of our own hold nothing deeper; a stored key we do not know is kept only within this
// depth, so writing it back can never run out of stack.
const deepestKept = 64;

// Whether arrays and objects nest no deeper than `limit`; walked without recursion, so a value
// nested 100,000 levels deep is judged rather than overflowing the stack.
function nestsWithin(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 0]];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const [item, depth] = next;
    if (typeof item !== "object" || item === null) continue;
    if (depth === limit) return false;
    for (const inner of Object.values(item)) pending.push([inner, depth + 1]);
  }
  return true;
}

// The stored object laid over the defaults, key by key: a sound value is kept, a damaged one
// gives way to the default, so one bad key never costs the others. A stored number, boolean or
// null has no keys to lay over.
export function loadSettings(storage: Storage): StoredSettings {
  const text = storage.getItem(storageKey) ?? "{}";
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch (error) {
    console.error("failed to load persisted settings", error);
    return copyOfDefaults();
  }
  const kept: [string, unknown][] = [];
  const damaged: string[] = [];
  for (const [key, value] of Object.entries(stored ?? {})) {
    const sound = isSettingKey(key) ? soundValue[key](value) : nestsWithin(value, deepestKept) ? value : undefined;
    if (sound !== undefined) kept.push([key, sound]);
    if (sound !== value) damaged.push(key);
  }
  if (damaged.length) console.warn("damaged settings reset to their defaults:", damaged.join(", "));
  // Entries, not assignments, so even a stored "__proto__" stays a plain key.
  return Object.fromEntries([...Object.entries(copyOfDefaults()), ...kept]) as StoredSettings;
}

// The nine keys of our own; the settings page writes only under these.
export function isSettingKey(key: string): key is keyof Settings {
  return Object.hasOwn(defaultSettings, key);
}

// Compact JSON with the known keys first, in their fixed order, then any others. Written out key
// by key because an object lists keys that look like numbers before all others.
function settingsText(settings: StoredSettings): string {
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
