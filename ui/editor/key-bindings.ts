// Which editor command a key or a wheel turn stands for, and how far the arrow keys step.

type StepSpeed = "end" | "faster" | "fast" | "normal";

export type EditorCommand =
  | { kind: "step"; direction: 1 | -1; speed: StepSpeed }
  | { kind: "frame"; direction: 1 | -1 }
  | {
      kind:
        | "clip-start"
        | "clip-end"
        | "restart-clip"
        | "toggle-preview"
        | "toggle-play"
        | "toggle-mute"
        | "zoom-in"
        | "zoom-out"
        | "reset-zoom"
        | "center-track"
        | "save-clip";
    };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

// Keys are matched by the value they produce, so Shift+m ("M") is not "m". Command counts as Ctrl.
export function keyCommand(press: KeyPress): EditorCommand | null {
  const ctrl = press.ctrlKey || press.metaKey;
  switch (press.key) {
    case "ArrowRight":
    case "ArrowLeft":
      return { kind: "step", direction: press.key === "ArrowRight" ? 1 : -1, speed: stepSpeed(press) };
    case ".":
      return { kind: "frame", direction: 1 };
    case ",":
      return { kind: "frame", direction: -1 };
    case "[":
      return { kind: "clip-start" };
    case "]":
      return { kind: "clip-end" };
    case " ":
      return { kind: ctrl ? "restart-clip" : press.shiftKey ? "toggle-preview" : "toggle-play" };
    case "m":
      return { kind: "toggle-mute" };
    case "c":
      return { kind: "center-track" };
  }
  if (!ctrl) return null;
  switch (press.key) {
    case "=":
      return { kind: "zoom-in" };
    case "-":
      return { kind: "zoom-out" };
    case "0":
      return { kind: "reset-zoom" };
    case "s":
      return { kind: "save-clip" };
  }
  return null;
}

// The first modifier that holds, in the order Ctrl (or Command), Shift, Alt, picks the speed.
function stepSpeed(press: KeyPress): StepSpeed {
  if (press.ctrlKey || press.metaKey) return "end";
  if (press.shiftKey) return "faster";
  if (press.altKey) return "fast";
  return "normal";
}

const stepShare: Record<Exclude<StepSpeed, "end">, number> = { faster: 0.1, fast: 0.05, normal: 0.01 };

// Seconds an arrow key moves in a video of `duration` seconds; zooming in makes the step finer.
// The end step is infinite: the seek turns it into a jump to the first or last frame.
export function stepSeconds(speed: StepSpeed, duration: number, zoom: number): number {
  if (speed === "end") return Infinity;
  return ((duration * stepShare[speed]) * 100) / zoom;
}

type WheelCommand = { kind: "zoom-in" } | { kind: "zoom-out" } | { kind: "scroll"; by: number };

// Over the timeline: Ctrl turns the wheel into zoom, otherwise vertical turns scroll sideways.
export function wheelCommand(wheel: { deltaY: number; ctrlKey: boolean; metaKey: boolean }): WheelCommand | null {
  if (wheel.deltaY === 0) return null;
  if (wheel.ctrlKey || wheel.metaKey) return { kind: wheel.deltaY > 0 ? "zoom-out" : "zoom-in" };
  return { kind: "scroll", by: wheel.deltaY };
}
