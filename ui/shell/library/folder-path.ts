// The folder that holds a listed file, as the file manager should open it.

// The path without its last component (from the last "/" or "\" on). A listing made for "." inside
// a folder gives paths like /home/me/Videos/./clip.mp4, so every "/./" becomes "/" and a trailing
// "/." becomes "/".
export function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  let folder = cut < 0 ? "" : path.slice(0, cut);
  // Neighbouring dot segments share a separator, so one pass leaves every other one behind.
  let before;
  do {
    before = folder;
    folder = folder.replace(/([/\\])\.[/\\]/g, "$1");
  } while (folder !== before);
  return folder.replace(/([/\\])\.$/, "$1");
}

// The folder's file URL for the open-with-default-application operation.
export function folderUrl(path: string): string {
  return "file://" + folderOf(path);
}
