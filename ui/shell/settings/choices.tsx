import type { ChangeEvent } from "react";
import { useSettings } from "../stores/settings-store";
import type { Settings } from "../types";
import { isSettingKey } from "./setting-fields";

export interface Choice {
  value: string;
  label: string;
}

// Radio-style choices for one setting: the one equal to the setting is marked, and picking
// another writes its value as text.
export function Choices({ setting, choices }: { setting: keyof Settings; choices: Choice[] }) {
  const { settings, setSetting } = useSettings();
  const pick = (event: ChangeEvent<HTMLInputElement>) => {
    const { name, value } = event.target;
    if (isSettingKey(name)) setSetting(name, value as never);
  };
  return (
    <div className="settings-choices">
      {choices.map(({ value, label }) => (
        <label key={value}>
          <input type="radio" name={setting} value={value} checked={settings[setting] === value} onChange={pick} /> {label}
        </label>
      ))}
    </div>
  );
}
