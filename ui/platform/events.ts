// The events the host sends to the page. Each arrives as a CustomEvent on the window, of type
// "snibo:" and the event's name, whose detail is a JSON object.

interface HostEvents {
  // Paths dropped on the window; they are already granted to the interface.
  "file-drop": { paths: string[] };
  "close-requested": Record<string, never>;
  // How far the clip export of a task has come: seconds written of the clip's seconds.
  "export-progress": { task: string; done: number; total: number };
}

type HostEventName = keyof HostEvents;

export type Unlisten = () => void;

// Calls the listener with the detail of every event of that name until unlistened. An event
// without a detail counts as one with an empty object.
export function subscribe<K extends HostEventName>(name: K, listener: (detail: HostEvents[K]) => void): Unlisten {
  const type = "snibo:" + name;
  const handle = (event: Event) => listener(((event as CustomEvent<HostEvents[K] | null>).detail ?? {}) as HostEvents[K]);
  window.addEventListener(type, handle);
  return () => window.removeEventListener(type, handle);
}
