// SettingsStore: the user's preferences, loaded once from the view's storage and written back
// after every change.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, type ReactNode } from "react";
import { dialogs } from "../../platform";
import type { Settings } from "../types";
import { loadSettings, persistSettings, settingsReducer, type StoredSettings } from "./settings-state";

export interface SettingsStore {
  settings: StoredSettings;
  setSetting<K extends keyof Settings>(key: K, value: Settings[K]): void;
  resetSettings(): Promise<void>;
}

const SettingsContext = createContext<SettingsStore | null>(null);

export function SettingsProvider({ children, storage = window.localStorage }: { children: ReactNode; storage?: Storage }) {
  const [settings, dispatch] = useReducer(settingsReducer, storage, loadSettings);
  useEffect(() => persistSettings(storage, settings), [storage, settings]);
  const setSetting = useCallback(
    <K extends keyof Settings>(key: K, value: Settings[K]) => dispatch({ type: "set", key, value }),
    [],
  );
  const resetSettings = useCallback(async () => {
    const sure = await dialogs.ask("Are you sure? This action cannot be undone.", { kind: "warning" });
    if (sure) dispatch({ type: "reset" });
  }, []);
  const store = useMemo(() => ({ settings, setSetting, resetSettings }), [settings, setSetting, resetSettings]);
  return <SettingsContext.Provider value={store}>{children}</SettingsContext.Provider>;
}

export function useSettings(): SettingsStore {
  const store = useContext(SettingsContext);
  if (!store) throw new Error("useSettings outside SettingsProvider");
  return store;
}
