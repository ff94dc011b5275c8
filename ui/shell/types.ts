// The records the interface's stores hold.
export type { ClipExport, Crop, ExportRecord, StillExport } from "../platform";

// The video last left in the editor and its clip range, as fractions of the duration.
export interface CurrentVideo {
  path: string; // "" when there is no current video
  clipStart: number;
  clipEnd: number;
}

export interface VideoEntry {
  path: string;
  name: string;
  mtime: number; // milliseconds since 1970-01-01 UTC
  size: number; // bytes
}

export interface Settings {
  theme: "auto" | "dark" | "light";
  font: "pelto" | "boring";
  openAfterSave: "true" | "folder" | "false";
  videoFolders: string[];
  saveAudio: "always" | "never" | "editor";
  itemsPerPage: number;
  sort: "mtime" | "title" | "size";
  sortDir: "asc" | "desc";
  customCss: string;
}
