import { memo, useEffect, useId, useRef, useState, type RefObject } from "react";
import { Button, Heading, Icon, PageHeader } from "../look";
import { useSettings } from "../stores/settings-store";
import type { Settings, VideoEntry } from "../types";
import { countText } from "./display-list";
import { Pager } from "./pager";

interface LibraryHeaderProps {
  videos: VideoEntry[];
  found: number;
  query: string;
  onQuery(query: string): void;
  // The search field has the focus: a search may follow.
  onSearchFocus(): void;
  onRefresh(): void;
  page: number;
  pageCount: number;
  goToPage(page: number): void;
}

const sortKeys: { value: Settings["sort"]; label: string }[] = [
  { value: "mtime", label: "Date modified" },
  { value: "title", label: "Title" },
  { value: "size", label: "Size" },
];

// The search suggestions: every name, in list order, only while the field has the focus: the view
// holds a large library's suggestions at a cost of tens of megabytes. The list follows the
// field's focus itself, so that the field is not drawn again when it gains or loses it.
const Suggestions = memo(function Suggestions({
  id,
  videos,
  field,
}: {
  id: string;
  videos: VideoEntry[];
  field: RefObject<HTMLInputElement | null>;
}) {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const input = field.current;
    if (!input) return;
    const show = () => setShown(true);
    const hide = () => setShown(false);
    input.addEventListener("focus", show);
    input.addEventListener("blur", hide);
    return () => {
      input.removeEventListener("focus", show);
      input.removeEventListener("blur", hide);
    };
  }, [field]);
  return <datalist id={id}>{shown && videos.map((video, index) => <option key={index} value={video.name} />)}</datalist>;
});

export function LibraryHeader({
  videos,
  found,
  query,
  onQuery,
  onSearchFocus,
  onRefresh,
  page,
  pageCount,
  goToPage,
}: LibraryHeaderProps) {
  const { settings, setSetting } = useSettings();
  const suggestions = useId();
  const field = useRef<HTMLInputElement>(null);
  const ascending = settings.sortDir === "asc";
  return (
    <PageHeader className="library-header">
      <Heading hidden>videos</Heading>
      <Button className="library-icon-button" title="Refresh videos" aria-label="Refresh videos" onClick={onRefresh}>
        <Icon name="refresh" />
      </Button>
      <label className="library-search">
        <Icon name="search" />
        <input
          className="field"
          type="text"
          placeholder="Search..."
          aria-label="Search"
          list={suggestions}
          value={query}
          onChange={(event) => onQuery(event.target.value)}
          onFocus={onSearchFocus}
          ref={field}
        />
        <Suggestions id={suggestions} videos={videos} field={field} />
      </label>
      <span className="library-count" aria-label="Videos found">
        {countText(found, videos.length)}
      </span>
      <label className="library-sort">
        Sort by
        <select className="field" value={settings.sort} onChange={(event) => setSetting("sort", event.target.value as Settings["sort"])}>
          {sortKeys.map(({ value, label }) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <Button
        className="library-icon-button"
        title={ascending ? "Ascending" : "Descending"}
        aria-label={ascending ? "Ascending" : "Descending"}
        onClick={() => setSetting("sortDir", ascending ? "desc" : "asc")}
      >
        <Icon name={ascending ? "asc" : "desc"} />
      </Button>
      {pageCount > 0 && <Pager goTo={goToPage} page={page} count={pageCount} />}
    </PageHeader>
  );
}
