// The collapsible panel at the top-left of the editor that lists the shortcuts and some tips.
import { useLayoutEffect, useRef, useState } from "react";
import { Button, Heading, Icon } from "../shell/look";
import { keyCaps, shortcuts } from "./shortcuts";
import "./shortcut-help-panel.css";

export function ShortcutHelpPanel() {
  const [open, setOpen] = useState(false);
  const panel = useRef<HTMLDivElement>(null);

  // Each opening and closing starts again at the top-left of the content.
  useLayoutEffect(() => {
    panel.current!.scrollTop = 0;
    panel.current!.scrollLeft = 0;
  }, [open]);

  return (
    <div ref={panel} className={open ? "help-panel open" : "help-panel"}>
      <div className="help-header">
        <Button
          className="help-toggle"
          title={`${open ? "Close" : "Open"} shortcuts`}
          aria-expanded={open}
          onClick={() => setOpen(!open)}
        >
          <Icon name={open ? "x" : "?"} />
        </Button>
        <Heading>shortcuts</Heading>
      </div>
      <div className="help-content">
        <table className="help-shortcuts">
          <tbody>
            {shortcuts.map(({ keys, label }) => (
              <tr key={keys}>
                <td className="help-keys">
                  <KeyCaps keys={keys} />
                </td>
                <td>{label}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <hr />
        <Heading>tips</Heading>
        <ul className="help-tips">
          <li>right-click on clip markers to snap them to the current time</li>
          <li>shift+click on timeline to snap start to cursor</li>
          <li>shift+right-click to snap end to cursor</li>
          <li>click and drag on video to crop</li>
          <li>
            ffmpeg supports lots of file types: use <q>all files</q> when saving to try less common formats
          </li>
        </ul>
      </div>
    </div>
  );
}

function KeyCaps({ keys }: { keys: string }) {
  return (
    <span className="key-group">
      {keyCaps(keys).map(({ name, symbol }, index) => (
        <span key={index}>
          {index > 0 && "+"}
          <kbd aria-label={name}>{symbol}</kbd>
        </span>
      ))}
    </span>
  );
}
