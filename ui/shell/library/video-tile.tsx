import { type MouseEvent } from "react";
import { Link } from "react-router";
import { files } from "../../platform";
import { Icon } from "../look";
import { reportToUser } from "../report-failure";
import type { VideoEntry } from "../types";
import { editLink } from "../videos/edit-link";
import { folderUrl } from "./folder-path";
import { useThumbnail } from "./thumbnails";

// One video of the library: a link to the editor with the video's thumbnail (a plain placeholder
// until it is there), the name and a button that opens the holding folder in the file manager.
export function VideoTile({ video }: { video: VideoEntry }) {
  const picture = useThumbnail(video);
  const openFolder = (event: MouseEvent) => {
    // The button sits inside the tile's link, which must not follow.
    event.preventDefault();
    event.stopPropagation();
    reportToUser(files.openUrl(folderUrl(video.path)));
  };
  return (
    <Link to={editLink(video.path)} className="video-tile">
      {picture ? (
        <img className="video-tile-preview" src={picture} alt="" decoding="async" aria-hidden />
      ) : (
        <span className="video-tile-preview" aria-hidden />
      )}
      <span className="video-tile-name">{video.name}</span>
      <button type="button" className="video-tile-folder" title="Open in folder" aria-label="Open in folder" onClick={openFolder}>
        <Icon name="videos" />
      </button>
    </Link>
  );
}
