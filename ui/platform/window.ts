// The one window: title, full screen, closing, and the drops and close requests it sends.
import { subscribe, type Unlisten } from "./events";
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

// Paths dropped on the window; they are already granted to the interface.
export function onFileDrop(listener: (paths: string[]) => void): Unlisten {
  return subscribe("file-drop", ({ paths }) => listener(paths));
}

// While a listener is registered, closing the window is held back and left to the page,
// which may call `close()` itself.
export function onCloseRequested(listener: () => void): Unlisten {
  const unlisten = subscribe("close-requested", () => listener());
  listenCloseRequested(true);
  return () => {
    unlisten();
    listenCloseRequested(false);
  };
}

// Nobody waits for the host to take note, so a failure can only go to the console.
function listenCloseRequested(listen: boolean): void {
  shell("window.listenCloseRequested", { listen }).catch((failure: unknown) =>
    console.error("cannot change whether closing is held back", failure),
  );
}
