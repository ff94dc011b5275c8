// Folder listing, file status and the standard folders, limited by the host's file-system scope.
import { invoke } from "./commands";
import { shell } from "./host";

export interface FolderEntry {
  path: string;
  name: string;
  // Present for folders in a recursive listing.
  children?: FolderEntry[];
  // The name is not UTF-8: `path` and `name` show U+FFFD for what is not, and name no file.
  notUtf8?: boolean;
  // What the command `filestat` answers for `path` (links followed): the modification time and size, or
  // the text of its failure.
  mtime?: number;
  size?: number;
  statError?: string;
}

export function readDir(path: string, options: { recursive?: boolean } = {}): Promise<FolderEntry[]> {
  return shell("fs.readDir", { path, recursive: options.recursive ?? false });
}

// The user's standard video folder.
export function videoDir(): Promise<string> {
  return shell("path.videoDir");
}

// Opens a URL, or a file through its file URL, with the system's default application.
export function openUrl(target: string): Promise<void> {
  return shell("shell.open", { target });
}

// Shows the file selected in the file manager's window of its folder.
export async function showFile(filename: string): Promise<void> {
  await invoke("showfile", { filename });
}
