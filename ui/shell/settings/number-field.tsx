import { useState } from "react";
import { useSettings } from "../stores/settings-store";
import { isValidPageSize, numberFieldValue } from "./setting-fields";

// "videos per page": every input is stored at once, an emptied field as 0; values below 0 are
// stored too and only marked invalid.
export function PageSizeField({ labelledBy }: { labelledBy: string }) {
  const { settings, setSetting } = useSettings();
  const value = settings.itemsPerPage;
  // While the field holds the start of a number ("-"), its value reads "": showing "" then keeps
  // the typed text, where the stored number would overwrite it.
  const [unfinished, setUnfinished] = useState(false);
  return (
    <input
      type="number"
      className="field settings-number"
      step={1}
      min={0}
      aria-labelledby={labelledBy}
      aria-invalid={!isValidPageSize(value)}
      value={unfinished ? "" : String(value)}
      onChange={(event) => {
        const entered = numberFieldValue(event.target);
        setUnfinished(entered === undefined);
        if (entered !== undefined) setSetting("itemsPerPage", entered);
      }}
      onBlur={() => setUnfinished(false)}
    />
  );
}
