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
    expect(state.queue).toEqual([still, still, clip]);
    expect(state.queue[0]).not.toBe(state.queue[1]);

    const shifted = appReducer(state, { type: "queue-shift" });
    expect(shifted.queue).toEqual([still, clip]);
    expect(shifted.queue[0]).toBe(state.queue[1]);
    expect(state.queue).toHaveLength(3); // the old state value is untouched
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
  });

  it("refuses an unknown action and changes nothing", () => {
    const state = apply({ type: "queue-push", command: still });
    const before = structuredClone(state);
    expect(() => appReducer(state, { type: "queue-clear" } as unknown as AppAction)).toThrow(new Error("Unsupported action"));
    expect(state).toEqual(before);
  });
});
