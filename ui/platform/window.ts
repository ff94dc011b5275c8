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

// Paths dropped on the window or given to the program to open (from the command line, or a
// second start); they are already granted to the interface. Paths given while nobody listened
// (the file the program was started with) reach the first listener.
export function onFileDrop(listener: (paths: string[]) => void): Unlisten {
  const unlisten = subscribe("file-drop", ({ paths }) => listener(paths));
  tellListening("window.listenFileDrop", true, "cannot change whether drops are heard");
  return () => {
    unlisten();
    tellListening("window.listenFileDrop", false, "cannot change whether drops are heard");
  };
}

let closeListeners = 0;
let unheardCloses: Unlisten | null = null;

// While a listener is registered, closing the window is held back and left to the page,
// which may call `close()` itself.
export function onCloseRequested(listener: () => void): Unlisten {
  // The host may hold a close back after the last listener has gone, before it has heard so:
  // with nobody left to decide, the window closes as it would have.
  unheardCloses ??= subscribe("close-requested", () => {
    if (closeListeners === 0) close().catch((reason: unknown) => console.error("cannot close the window", reason));
  });
  closeListeners += 1;
  const unlisten = subscribe("close-requested", () => listener());
  tellListening("window.listenCloseRequested", true, "cannot change whether closing is held back");
  return () => {
    closeListeners -= 1;
    unlisten();
    tellListening("window.listenCloseRequested", false, "cannot change whether closing is held back");
  };
}

// Nobody waits for the host to take note, so a failure can only go to the console.
function tellListening(op: string, listen: boolean, failure: string): void {
  shell(op, { listen }).catch((reason: unknown) => console.error(failure, reason));
}
