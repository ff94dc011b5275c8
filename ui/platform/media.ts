// Local files reach the view through the host's loopback media server, and the player through
// a source of the host's own that reads them directly.
import { shell } from "./host";

// The address under which the view may load the file at `path`: the server's base address
// followed by the whole path percent-encoded. Only files that the host allows are answered.
function mediaUrl(path: string): string {
  return (window.__sniboMediaBase ?? "") + encodeURIComponent(path);
}

// The address under which the player plays the file at `path`; only files that the host allows
// are opened. Seeking there costs what seeking in a local file does, where through the media
// server every seek waits for a new range response.
export function playerUrl(path: string): string {
  return (window.__sniboPlayerBase ?? "") + encodeURIComponent(path);
}

// The address of the video's thumbnail once `makeThumbnail` has answered. The modification time
// makes a changed video's picture a new address, so a view may keep an old one for good.
export function thumbnailUrl(path: string, mtime: number): string {
  return mediaUrl(path) + "?thumbnail=" + mtime;
}

// Settles once the desktop's thumbnail cache holds a picture of the video as it is now, finding
// it there or making it; rejects for a video outside the media scope or one that cannot be read.
// Of the requests still waiting, the host makes those of the highest `order` first.
export function makeThumbnail(path: string, order: number): Promise<void> {
  return shell("thumbnail.get", { path, order });
}

// Makes the filmstrip pictures of the video at `times` (whole microseconds, each picture the
// first frame at or after its time), `height` pixels high; settles with whether the video has a
// picture at each, to be shown from `filmstripUrl`.
export function makeFilmstrip(path: string, times: number[], height: number): Promise<boolean[]> {
  return shell("filmstrip.make", { path, times, height });
}

export function filmstripUrl(path: string, time: number, height: number): string {
  return `${mediaUrl(path)}?filmstrip=${time}&height=${height}`;
}
