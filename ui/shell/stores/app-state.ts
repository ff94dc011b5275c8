// The application store's state and its pure reducer.
import type { CurrentVideo, ExportProgressState, ExportRecord, QueuedExport, VideoEntry } from "../types";
import { VideoSearchIndex } from "./video-search";

export interface AppState {
  video: CurrentVideo;
  queue: QueuedExport[];
  // The running export's progress, once it has reported any.
  progress?: ExportProgressState;
  // The number in the next queued record's task.
  nextTask: number;
  videos: VideoEntry[];
  // Absent until the first list has been indexed: searching then finds nothing.
  index?: VideoSearchIndex;
}

export type AppAction =
  | { type: "video"; video: Partial<CurrentVideo> }
  | { type: "videos"; videos: VideoEntry[] }
  | { type: "queue-push"; command: ExportRecord }
  | { type: "queue-shift" }
  // A waiting record leaves the queue; the running one stays until its export has ended.
  | { type: "queue-remove"; task: string }
  | { type: "queue-progress"; task: string; done: number; total: number; at: number };

const defaultVideo: CurrentVideo = { path: "", clipStart: 0, clipEnd: 1 };

export const initialAppState: AppState = { video: defaultVideo, queue: [], nextTask: 1, videos: [] };

function sameVideos(a: readonly VideoEntry[], b: readonly VideoEntry[]): boolean {
  return (
    a.length === b.length &&
    a.every((entry, i) => entry.path === b[i].path && entry.name === b[i].name && entry.mtime === b[i].mtime && entry.size === b[i].size)
  );
}

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case "video":
      return { ...state, video: { ...defaultVideo, ...action.video } };
    case "videos":
      // A refresh of a library that has not changed keeps the list and its index: nothing to
      // show anew and, for a large library, much less to build and collect.
      if (state.index && sameVideos(state.videos, action.videos)) return state;
      return { ...state, videos: action.videos, index: new VideoSearchIndex(action.videos) };
    case "queue-push":
      // Every push is an entry of its own with a task of its own, even of a record pushed
      // before. The copy also keeps the queued record from changes to the pushed one.
      return {
        ...state,
        queue: [...state.queue, { ...action.command, task: `export-${state.nextTask}` }],
        nextTask: state.nextTask + 1,
      };
    case "queue-shift":
      return state.queue.length ? { ...state, queue: state.queue.slice(1), progress: undefined } : state;
    case "queue-remove":
      return state.queue.some((record, i) => i > 0 && record.task === action.task)
        ? { ...state, queue: state.queue.filter((record, i) => i === 0 || record.task !== action.task) }
        : state;
    case "queue-progress": {
      // Only the running export reports; a late report of one that has ended is dropped.
      if (state.queue[0]?.task !== action.task) return state;
      const { task, done, total, at } = action;
      const first = state.progress?.task === task ? state.progress : { firstDone: done, started: at };
      return { ...state, progress: { task, done, total, firstDone: first.firstDone, started: first.started, at } };
    }
    default:
      throw new Error("Unsupported action");
  }
}
