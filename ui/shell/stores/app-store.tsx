// AppStore: the current video, the export queue and the video list, for every page and the
// export queue runner.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useState, type ReactNode } from "react";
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
  // Someone may search soon: the index of the current list is built ahead, in the background.
  prepareSearch(): void;
}

const AppStoreContext = createContext<AppStore | null>(null);

// Entries the search index takes in one slice of its build: a few tens of milliseconds.
const indexSlice = 500;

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
  // A large library's index takes long to build and much memory to hold, so it is built only for
  // someone about to search: in slices between the page's other work once asked to, and at
  // once, whatever is left, by a search that comes first.
  // Once someone has been about to search, every later list is indexed ahead too.
  const [searcher, setSearcher] = useState(false);
  const prepareSearch = useCallback(() => setSearcher(true), []);
  useEffect(() => {
    if (!index || !searcher) return;
    let timer: ReturnType<typeof setTimeout>;
    const slice = () => {
      if (!index.indexSome(indexSlice)) timer = setTimeout(slice, 0);
    };
    timer = setTimeout(slice, 0);
    return () => clearTimeout(timer);
  }, [index, searcher]);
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
      prepareSearch,
    }),
    [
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
      prepareSearch,
    ],
  );
  return <AppStoreContext.Provider value={store}>{children}</AppStoreContext.Provider>;
}

export function useAppStore(): AppStore {
  const store = useContext(AppStoreContext);
  if (!store) throw new Error("useAppStore outside AppStoreProvider");
  return store;
}
