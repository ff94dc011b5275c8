// The library's scan as page state: started on demand, and on its own while the list is empty.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../shared";
import { useAppStore } from "../stores/app-store";
import { useSettings } from "../stores/settings-store";
import { scanVideos } from "./scan";

interface VideoScan {
  loading: boolean;
  // The text of the last failure; "" while none.
  error: string;
  scan(): void;
}

export function useVideoScan(): VideoScan {
  const { videos, setVideos } = useAppStore();
  const { videoFolders } = useSettings().settings;
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState("");
  // A scan started while another runs replaces it: only the latest one's outcome is kept.
  const latest = useRef(0);
  // Once the page has gone, none of its scans is the latest: a list it finds late must not
  // replace one that a newer page has found since.
  useEffect(
    () => () => {
      latest.current++;
    },
    [],
  );

  const scan = useCallback(() => {
    const run = ++latest.current;
    setLoading(true);
    setError("");
    scanVideos(videoFolders).then(
      (found) => {
        if (run === latest.current) setVideos(found);
      },
      (failure: unknown) => {
        console.error("failed to scan the video folders", failure);
        if (run === latest.current) setError(errorText(failure));
      },
    ).finally(() => {
      if (run === latest.current) setLoading(false);
    });
  }, [videoFolders, setVideos]);

  // Looked at when the page is created, when the number of videos changes and when the folders
  // change (`scan` changes with them). A scan that finds nothing leaves the count at 0, so it
  // does not start itself again.
  const count = videos.length;
  useEffect(() => {
    if (count === 0) scan();
  }, [count, scan]);

  return { loading, error, scan };
}
