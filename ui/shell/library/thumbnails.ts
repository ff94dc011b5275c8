// What the library knows of its videos' thumbnails for as long as the program runs: a picture
// known once is shown at once on any later page, search or sort, without asking the host again.
import { useSyncExternalStore } from "react";
import { makeThumbnail, thumbnailUrl } from "../../platform";
import type { VideoEntry } from "../types";

type Known = "asked" | "ready" | "none";

const known = new Map<string, Known>();
const listeners = new Set<() => void>();
// Each page shown asks ahead of every page before it.
let round = 0;

// A changed video is another picture.
const keyOf = (video: VideoEntry) => video.mtime + ":" + video.path;

function learn(key: string, state: Known): void {
  known.set(key, state);
  for (const listener of listeners) listener();
}

// Asks for the thumbnails of the videos shown now, in their order, ahead of those asked for
// earlier that are still being made.
export function requestThumbnails(videos: readonly VideoEntry[]): void {
  const order = ++round;
  for (const video of videos) {
    const key = keyOf(video);
    const state = known.get(key);
    if (state === "ready" || state === "none") continue;
    known.set(key, "asked");
    makeThumbnail(video.path, order).then(
      () => learn(key, "ready"),
      // Outside the media scope, unreadable, or no FFmpeg: the tile keeps its placeholder.
      () => learn(key, "none"),
    );
  }
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// The address of the video's picture once the host has it; none until then.
export function useThumbnail(video: VideoEntry): string | undefined {
  return useSyncExternalStore(subscribe, () =>
    known.get(keyOf(video)) === "ready" ? thumbnailUrl(video.path, video.mtime) : undefined,
  );
}
