// The records the interface's stores hold.

// The video last left in the editor and its clip range, as fractions of the duration.
export interface CurrentVideo {
  path: string; // "" when there is no current video
  clipStart: number;
  clipEnd: number;
}

// Crop rectangle as fractions of the frame; the whole frame is 0, 0, 1, 1.
export interface Crop {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface StillExport extends Crop {
  command: "vid_to_img";
  input: string;
  output: string;
  time: number; // seconds
}

export interface ClipExport extends Crop {
  command: "vid_to_clip";
  input: string;
  output: string;
  start: number; // seconds
  duration: number; // seconds
  audio: boolean;
}

export type ExportRecord = StillExport | ClipExport;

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
