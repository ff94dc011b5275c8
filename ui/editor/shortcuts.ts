// The shortcut list of the help panel.

interface Shortcut {
  keys: string;
  label: string;
}

export const shortcuts: Shortcut[] = [
  { keys: "Space", label: "play/pause" },
  { keys: "Shift+Space", label: "preview clip" },
  { keys: "Ctrl+Space", label: "restart clip" },
  { keys: "Ctrl+=", label: "zoom in" },
  { keys: "Ctrl+-", label: "zoom out" },
  { keys: "Ctrl+0", label: "reset zoom" },
  { keys: "C", label: "center track" },
  { keys: "M", label: "mute/unmute" },
  { keys: "ArrowRight", label: "forward" },
  { keys: "ArrowLeft", label: "backward" },
  { keys: ".", label: "forward (frame)" },
  { keys: ",", label: "backward (frame)" },
  { keys: "Alt+ArrowRight", label: "forward (fast)" },
  { keys: "Alt+ArrowLeft", label: "backward (fast)" },
  { keys: "Shift+ArrowRight", label: "forward (faster)" },
  { keys: "Shift+ArrowLeft", label: "backward (faster)" },
  { keys: "Ctrl+ArrowRight", label: "end" },
  { keys: "Ctrl+ArrowLeft", label: "start" },
  { keys: "[", label: "jump to clip start" },
  { keys: "]", label: "jump to clip end" },
  { keys: "Ctrl+S", label: "save clip" },
];

const keySymbols: Record<string, string> = { Space: "␣", ArrowRight: "→", ArrowLeft: "←" };

// The key caps of one entry: each name with the symbol drawn for it.
export function keyCaps(keys: string): { name: string; symbol: string }[] {
  return keys.split("+").map((name) => ({ name, symbol: keySymbols[name] ?? name }));
}
