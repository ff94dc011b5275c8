// AppStore: the current video, the export queue and the video list, for every page and the
// export queue runner.
import { createContext, useCallback, useContext, useMemo, useReducer, type ReactNode } from "react";
import type { CurrentVideo, ExportProgressState, ExportRecord, QueuedExport, VideoEntry } from "../types";
import { appReducer, initialAppState } from "./app-state";

export interface AppStore {
  video: CurrentVideo;
  queue: QueuedExport[];
  progress?: ExportProgressState;
  videos: VideoEntry[];
  setVideo(video: Partial<CurrentVideo>): void;
  setVideos(videos: VideoEntry[]): void;
  pushExport(record: ExportRecord): void;
  shiftQueue(): void;
  // Takes a waiting record out of the queue; the running one is cancelled by the runner.
  removeExport(task: string): void;
  reportProgress(task: string, done: number, total: number): void;
  searchVideos(query: string): VideoEntry[];
}

const AppStoreContext = createContext<AppStore | null>(null);

export function AppStoreProvider({ children }: { children: ReactNode }) {
  const [state, dispatch] = useReducer(appReducer, initialAppState);
  const setVideo = useCallback((video: Partial<CurrentVideo>) => dispatch({ type: "video", video }), []);
  const setVideos = useCallback((videos: VideoEntry[]) => dispatch({ type: "videos", videos }), []);
  const pushExport = useCallback((command: ExportRecord) => dispatch({ type: "queue-push", command }), []);
  const shiftQueue = useCallback(() => dispatch({ type: "queue-shift" }), []);
  const removeExport = useCallback((task: string) => dispatch({ type: "queue-remove", task }), []);
  const reportProgress = useCallback(
    (task: string, done: number, total: number) =>
      dispatch({ type: "queue-progress", task, done, total, at: performance.now() }),
    [],
  );
  const { video, queue, progress, videos, index } = state;
  // Nothing is found until the first list has been indexed.
  const searchVideos = useCallback((query: string) => index?.search(query) ?? [], [index]);
  const store = useMemo(
    () => ({
      video,
      queue,
      progress,
      videos,
      setVideo,
      setVideos,
      pushExport,
      shiftQueue,
      removeExport,
      reportProgress,
      searchVideos,
    }),
    [video, queue, progress, videos, setVideo, setVideos, pushExport, shiftQueue, removeExport, reportProgress, searchVideos],
  );
  return <AppStoreContext.Provider value={store}>{children}</AppStoreContext.Provider>;
}

export function useAppStore(): AppStore {
  const store = useContext(AppStoreContext);
  if (!store) throw new Error("useAppStore outside AppStoreProvider");
  return store;
}
