// AppStore: the current video, the export queue and the video list, for every page and the
// export queue runner.
import { createContext, useCallback, useContext, useMemo, useReducer, type ReactNode } from "react";
import type { CurrentVideo, ExportRecord, VideoEntry } from "../types";
import { appReducer, initialAppState } from "./app-state";

export interface AppStore {
  video: CurrentVideo;
  queue: ExportRecord[];
  videos: VideoEntry[];
  setVideo(video: Partial<CurrentVideo>): void;
  setVideos(videos: VideoEntry[]): void;
  pushExport(record: ExportRecord): void;
  shiftQueue(): void;
  searchVideos(query: string): VideoEntry[];
}

const AppStoreContext = createContext<AppStore | null>(null);

export function AppStoreProvider({ children }: { children: ReactNode }) {
  const [state, dispatch] = useReducer(appReducer, initialAppState);
  const setVideo = useCallback((video: Partial<CurrentVideo>) => dispatch({ type: "video", video }), []);
  const setVideos = useCallback((videos: VideoEntry[]) => dispatch({ type: "videos", videos }), []);
  const pushExport = useCallback((command: ExportRecord) => dispatch({ type: "queue-push", command }), []);
  const shiftQueue = useCallback(() => dispatch({ type: "queue-shift" }), []);
  const { video, queue, videos, index } = state;
  // Nothing is found until the first list has been indexed.
  const searchVideos = useCallback((query: string) => index?.search(query) ?? [], [index]);
  const store = useMemo(
    () => ({ video, queue, videos, setVideo, setVideos, pushExport, shiftQueue, searchVideos }),
    [video, queue, videos, setVideo, setVideos, pushExport, shiftQueue, searchVideos],
  );
  return <AppStoreContext.Provider value={store}>{children}</AppStoreContext.Provider>;
}

export function useAppStore(): AppStore {
  const store = useContext(AppStoreContext);
  if (!store) throw new Error("useAppStore outside AppStoreProvider");
  return store;
}
