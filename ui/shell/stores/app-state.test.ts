import { describe, expect, it } from "vitest";
import type { ClipExport, StillExport, VideoEntry } from "../types";
import { appReducer, initialAppState, type AppAction, type AppState } from "./app-state";

const still: StillExport = { command: "vid_to_img", input: "/v/a.mp4", output: "/o/a.png", time: 1.5, x: 0, y: 0, w: 1, h: 1 };
const clip: ClipExport = {
  command: "vid_to_clip",
  input: "/v/a.mp4",
  output: "/o/a.webm",
  start: 2,
  duration: 3.25,
  audio: true,
  x: 0.1,
  y: 0.2,
  w: 0.5,
  h: 0.4,
};

function apply(...actions: AppAction[]): AppState {
  return actions.reduce(appReducer, initialAppState);
}

describe("appReducer", () => {
  it("overlays the given video fields on the defaults, not on the previous video", () => {
    const state = apply(
      { type: "video", video: { path: "/v/a.mp4", clipStart: 0.2, clipEnd: 0.7 } },
      { type: "video", video: { path: "/v/b.mp4" } },
    );
    expect(state.video).toEqual({ path: "/v/b.mp4", clipStart: 0, clipEnd: 1 });
    expect(apply({ type: "video", video: { clipEnd: 0.5 } }).video).toEqual({ path: "", clipStart: 0, clipEnd: 0.5 });
  });

  it("queues at the tail, shifts from the head, and makes every push an entry of its own", () => {
    // The same record object pushed twice still gives two distinct entries.
    const state = apply(
      { type: "queue-push", command: still },
      { type: "queue-push", command: still },
      { type: "queue-push", command: clip },
    );
    expect(state.queue).toEqual([
      { ...still, task: "export-1" },
      { ...still, task: "export-2" },
      { ...clip, task: "export-3" },
    ]);

    const shifted = appReducer(state, { type: "queue-shift" });
    expect(shifted.queue.map((record) => record.task)).toEqual(["export-2", "export-3"]);
    expect(shifted.queue[0]).toBe(state.queue[1]);
    expect(state.queue).toHaveLength(3); // the old state value is untouched
    // Tasks are never used twice, also after the queue has emptied.
    const again = apply({ type: "queue-push", command: still }, { type: "queue-shift" }, { type: "queue-push", command: still });
    expect(again.queue.map((record) => record.task)).toEqual(["export-2"]);
  });

  it("removes waiting records only, and keeps the running export's progress until it ends", () => {
    const state = apply(
      { type: "queue-push", command: clip },
      { type: "queue-push", command: still },
      { type: "queue-push", command: clip },
    );
    // The running record stays until its export has ended; an unknown task changes nothing.
    expect(appReducer(state, { type: "queue-remove", task: "export-1" })).toBe(state);
    expect(appReducer(state, { type: "queue-remove", task: "export-9" })).toBe(state);
    expect(appReducer(state, { type: "queue-remove", task: "export-2" }).queue.map((r) => r.task)).toEqual(["export-1", "export-3"]);

    const first = appReducer(state, { type: "queue-progress", task: "export-1", done: 0.5, total: 3.25, at: 1000 });
    const later = appReducer(first, { type: "queue-progress", task: "export-1", done: 2, total: 3.25, at: 4000 });
    expect(later.progress).toEqual({ task: "export-1", done: 2, total: 3.25, firstDone: 0.5, started: 1000, at: 4000 });
    // Only the running export reports; its progress goes with it.
    expect(appReducer(later, { type: "queue-progress", task: "export-3", done: 1, total: 3.25, at: 5000 })).toBe(later);
    expect(appReducer(later, { type: "queue-shift" }).progress).toBeUndefined();
  });

  it("leaves an empty queue empty on a shift", () => {
    const state = apply({ type: "queue-shift" });
    expect(state.queue).toEqual([]);
    expect(state).toEqual(initialAppState);
  });

  it("searches nothing until a list arrives, then searches the new list", () => {
    expect(initialAppState.index).toBeUndefined();
    const first: VideoEntry[] = [{ path: "/v/cat.mp4", name: "cat.mp4", mtime: 1, size: 2 }];
    const second: VideoEntry[] = [{ path: "/v/dog.mp4", name: "dog.mp4", mtime: 3, size: 4 }];
    const state = apply({ type: "videos", videos: first });
    expect(state.videos).toBe(first);
    expect(state.index?.search("cat")).toEqual(first);
    const replaced = appReducer(state, { type: "videos", videos: second });
    expect(replaced.index?.search("cat")).toEqual([]);
    expect(replaced.index?.search("dog")).toEqual(second);
    // The same list found again changes nothing; a changed time is a new list.
    expect(appReducer(replaced, { type: "videos", videos: structuredClone(second) })).toBe(replaced);
    const touched = appReducer(replaced, { type: "videos", videos: [{ ...second[0], mtime: 5 }] });
    expect(touched.videos[0].mtime).toBe(5);
  });

  it("refuses an unknown action and changes nothing", () => {
    const state = apply({ type: "queue-push", command: still });
    const before = structuredClone(state);
    expect(() => appReducer(state, { type: "queue-clear" } as unknown as AppAction)).toThrow(new Error("Unsupported action"));
    expect(state).toEqual(before);
  });
});
