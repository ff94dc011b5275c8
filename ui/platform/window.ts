// The one window: title, full screen, closing, and the events the host sends to the page.
import { shell } from "./host";

export function setTitle(title: string): Promise<void> {
  return shell("window.setTitle", { title });
}

export function setFullscreen(fullscreen: boolean): Promise<void> {
  return shell("window.setFullscreen", { fullscreen });
}

export function isFullscreen(): Promise<boolean> {
  return shell("window.isFullscreen");
}

// Closes the window at once, whether or not the page listens for close requests.
export function close(): Promise<void> {
  return shell("window.close");
}

export interface WindowState {
  position: { x: number; y: number };
  size: { width: number; height: number };
  scaleFactor: number;
  fullscreen: boolean;
  minimized: boolean;
  maximized: boolean;
  focused: boolean;
  decorated: boolean;
  resizable: boolean;
  maximizable: boolean;
  minimizable: boolean;
  closable: boolean;
  visible: boolean;
  title: string;
  monitors: { x: number; y: number; width: number; height: number; scaleFactor: number }[];
  theme: "light" | "dark";
}

export function state(): Promise<WindowState> {
  return shell("window.state");
}

export type Unlisten = () => void;

// Paths dropped on the window; they are already granted to the interface.
export function onFileDrop(listener: (paths: string[]) => void): Unlisten {
  const handle = (event: Event) => listener((event as CustomEvent<{ paths: string[] }>).detail.paths);
  window.addEventListener("snibo:file-drop", handle);
  return () => window.removeEventListener("snibo:file-drop", handle);
}

// While a listener is registered, closing the window is held back and left to the page,
// which may call `close()` itself.
export function onCloseRequested(listener: () => void): Unlisten {
  window.addEventListener("snibo:close-requested", listener);
  listenCloseRequested(true);
  return () => {
    window.removeEventListener("snibo:close-requested", listener);
    listenCloseRequested(false);
  };
}

// Nobody waits for the host to take note, so a failure can only go to the console.
function listenCloseRequested(listen: boolean): void {
  shell("window.listenCloseRequested", { listen }).catch((failure: unknown) =>
    console.error("cannot change whether closing is held back", failure),
  );
}
