// Finding the videos in the configured folders, or in the user's standard video folder.
import { files } from "../../platform";
import { canPlay } from "../videos/can-play";
import type { VideoEntry } from "../types";

type FolderEntry = files.FolderEntry;

// Where a scan gets its facts; the host's by default.
export interface ScanSources {
  listFolder(path: string): Promise<FolderEntry[]>;
  videoFolder(): Promise<string>;
  playable(path: string): boolean;
}

const hostSources: ScanSources = {
  listFolder: (path) => files.readDir(path, { recursive: true }),
  videoFolder: () => files.videoDir(),
  playable: canPlay,
};

// Depth first, in listing order: a folder is replaced by its flattened entries, so an empty one
// adds nothing. An entry whose name is not UTF-8 cannot be named back to the host, so it is left
// out, with a warning, rather than failing the whole scan.
function flattenListing(entries: FolderEntry[], into: FolderEntry[] = []): FolderEntry[] {
  for (const entry of entries) {
    if (entry.notUtf8) console.warn("left out of the library, its name is not UTF-8:", entry.path);
    else if (entry.children) flattenListing(entry.children, into);
    else into.push(entry);
  }
  return into;
}

// Every playable file beneath the folders, folder by folder, with its time and size as the
// listing gives them. All listings are sent together; any failure, of a listing or of a playable
// file's status, fails the whole scan, so the caller replaces its list at once or not at all.
export async function scanVideos(folders: readonly string[], sources: ScanSources = hostSources): Promise<VideoEntry[]> {
  // The standard folder is listed as "." inside it, so its entries read /home/me/Videos/./clip.mp4.
  const roots = folders.length ? folders : [(await sources.videoFolder()).replace(/\/+$/, "") + "/."];
  const listings = await Promise.all(roots.map((root) => sources.listFolder(root)));
  const found = listings.flatMap((listing) => flattenListing(listing)).filter((entry) => sources.playable(entry.path));
  return found.map(({ path, name, mtime, size, statError }) => {
    // Failures reach the page as plain texts, as the host's replies do.
    if (statError !== undefined || mtime === undefined || size === undefined) throw statError ?? "Failed to stat file";
    return { path, name, mtime, size };
  });
}
