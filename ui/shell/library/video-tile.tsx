import { useEffect, useRef, useState, type MouseEvent, type RefObject } from "react";
import { Link } from "react-router";
import { files, mediaUrl } from "../../platform";
import { Icon } from "../look";
import { reportToUser } from "../report-failure";
import type { VideoEntry } from "../types";
import { editLink } from "../videos/edit-link";
import { folderUrl } from "./folder-path";
import { queuePreview } from "./preview-queue";

// Whether the tile's preview may load: once the tile comes near the visible part of the window,
// and then in its turn among the other previews.
function usePreviewShown(tile: RefObject<HTMLElement | null>): boolean {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    let cancel = () => {};
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        cancel = queuePreview(() => setShown(true));
      },
      { rootMargin: "50% 0px" },
    );
    if (tile.current) observer.observe(tile.current);
    return () => {
      observer.disconnect();
      cancel();
    };
  }, [tile]);
  return shown;
}

// One video of the library: a link to the editor with a still preview, the name and a button that
// opens the holding folder in the file manager.
export function VideoTile({ video }: { video: VideoEntry }) {
  const tile = useRef<HTMLAnchorElement>(null);
  const previewShown = usePreviewShown(tile);
  const openFolder = (event: MouseEvent) => {
    // The button sits inside the tile's link, which must not follow.
    event.preventDefault();
    event.stopPropagation();
    reportToUser(files.openUrl(folderUrl(video.path)));
  };
  return (
    <Link ref={tile} to={editLink(video.path)} className="video-tile">
      {/* Only the metadata and the frame at the fragment's time load; the preview never plays. */}
      <video
        className="video-tile-preview"
        src={previewShown ? mediaUrl(video.path) + "#t=0.001" : undefined}
        preload="metadata"
        muted
        tabIndex={-1}
        aria-hidden
      />
      <span className="video-tile-name">{video.name}</span>
      <button type="button" className="video-tile-folder" title="Open in folder" aria-label="Open in folder" onClick={openFolder}>
        <Icon name="videos" />
      </button>
    </Link>
  );
}
