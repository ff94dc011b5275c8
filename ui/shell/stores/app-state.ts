// The application store's state and its pure reducer.
import type { CurrentVideo, ExportRecord, VideoEntry } from "../types";
import { VideoSearchIndex } from "./video-search";

export interface AppState {
  video: CurrentVideo;
  queue: ExportRecord[];
  videos: VideoEntry[];
  // Absent until the first list has been indexed: searching then finds nothing.
  index?: VideoSearchIndex;
}

export type AppAction =
  | { type: "video"; video: Partial<CurrentVideo> }
  | { type: "videos"; videos: VideoEntry[] }
  | { type: "queue-push"; command: ExportRecord }
  | { type: "queue-shift" };

const defaultVideo: CurrentVideo = { path: "", clipStart: 0, clipEnd: 1 };

export const initialAppState: AppState = { video: defaultVideo, queue: [], videos: [] };

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case "video":
      return { ...state, video: { ...defaultVideo, ...action.video } };
    case "videos":
      return { ...state, videos: action.videos, index: new VideoSearchIndex(action.videos) };
    case "queue-push":
      // Every push is an entry of its own, even of a record pushed before: the runner tells a new
      // head by identity. The copy also keeps the queued record from changes to the pushed one.
      return { ...state, queue: [...state.queue, { ...action.command }] };
    case "queue-shift":
      return state.queue.length ? { ...state, queue: state.queue.slice(1) } : state;
    default:
      throw new Error("Unsupported action");
  }
}
