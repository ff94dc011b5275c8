import type { ChangeEvent } from "react";
import { isSettingKey } from "../stores/settings-state";
import { useSettings } from "../stores/settings-store";
import type { Settings } from "../types";

interface Choice {
  value: string;
  label: string;
}

// Radio-style choices for one setting: the one equal to the setting is marked, and picking
// another writes its value as text, and only under one of the nine keys: the store takes any.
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
