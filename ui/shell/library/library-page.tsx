import { useCallback, useEffect, useMemo, useState } from "react";
import { useNavigate, useParams, useSearchParams } from "react-router";
import { ListState, Page, WindowTitle } from "../look";
import { useAppStore } from "../stores/app-store";
import { useSettings } from "../stores/settings-store";
import { displayList } from "./display-list";
import { LibraryHeader } from "./library-header";
import { libraryPath, pageCount, pageEntries, pageSizeOf, pageToGo, routePage } from "./paging";
import { usePageScroll } from "./use-page-scroll";
import { useVideoScan } from "./use-video-scan";
import { requestThumbnails } from "./thumbnails";
import { VideoTile } from "./video-tile";
import "./library.css";

// The videos found in the configured folders, searched, sorted and split into pages.
export function LibraryPage() {
  const navigate = useNavigate();
  const params = useParams();
  const [searchParams] = useSearchParams();
  const { videos, searchVideos, prepareSearch } = useAppStore();
  const { settings } = useSettings();
  // Both are read once, when the page is created; the page holds the query from then on.
  const [query, setQuery] = useState(() => searchParams.get("q") ?? "");
  const [pageSize] = useState(() => pageSizeOf(settings.itemsPerPage));
  const { loading, error, scan } = useVideoScan();

  const list = useMemo(
    () => displayList(videos, query, searchVideos, settings.sort, settings.sortDir),
    [videos, query, searchVideos, settings.sort, settings.sortDir],
  );
  const page = routePage(params.page);
  const pages = pageCount(list.length, pageSize);
  const shown = useMemo(() => pageEntries(list, page, pageSize), [list, page, pageSize]);
  usePageScroll(page);
  useEffect(() => requestThumbnails(shown), [shown]);

  const goToPage = useCallback(
    (target: number) => {
      const to = pageToGo(target, pages);
      if (to !== undefined) navigate(libraryPath(to, query));
    },
    [navigate, pages, query],
  );
  // Typing replaces the history entry, so going back skips every keystroke.
  const search = (text: string) => {
    setQuery(text);
    navigate(libraryPath(0, text), { replace: true });
  };

  return (
    <Page className="library">
      <WindowTitle parts="videos" />
      <LibraryHeader
        videos={videos}
        found={list.length}
        query={query}
        onQuery={search}
        onSearchFocus={prepareSearch}
        onRefresh={scan}
        page={page}
        pageCount={pages}
        goToPage={goToPage}
      />
      <ListState
        error={error !== ""}
        errorMessage="Failed to load videos :("
        renderError={(message) => (
          <div className="library-error list-state">
            <p>{message}</p>
            <pre>{error}</pre>
          </div>
        )}
        loading={loading}
        loadingMessage="Loading videos..."
        count={list.length}
        emptyMessage={"No videos ¯\\_(ツ)_/¯"}
      >
        <div className="library-grid">
          {shown.map((video, index) => (
            <VideoTile key={index + ":" + video.path} video={video} />
          ))}
        </div>
      </ListState>
    </Page>
  );
}
