// The records the interface's stores hold.
import type { ExportRecord } from "../platform";

export type { ClipCopyExport, ClipExport, Crop, ExportRecord, StillExport } from "../platform";

// A record in the export queue, named by a task of its own for cancelling it and for its progress.
export type QueuedExport = ExportRecord & { task: string };

// How far the running export has come, as its clip's seconds written of all; `started` and
// `at` are the times (in milliseconds) of its first and latest report, `firstDone` what the
// first one said.
export interface ExportProgressState {
  task: string;
  done: number;
  total: number;
  firstDone: number;
  started: number;
  at: number;
}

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
