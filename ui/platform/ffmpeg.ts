// The commands that run FFmpeg: the exports, and FFmpeg's own installation.
import { invoke } from "./commands";
import { subscribe, type Unlisten } from "./events";
import { numberText, positionText, spanTexts } from "./time-text";

// Crop rectangle as fractions of the frame; the whole frame is 0, 0, 1, 1.
export interface Crop {
  x: number;
  y: number;
  w: number;
  h: number;
}

// An export as the queue holds it: the command that runs it and that command's values.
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

// A clip made by copying the streams, without decoding: no crop, and it starts at the last key
// frame at or before `start`.
export interface ClipCopyExport {
  command: "vid_to_clip_copy";
  input: string;
  output: string;
  start: number; // seconds
  duration: number; // seconds
  audio: boolean;
}

export type ExportRecord = StillExport | ClipExport | ClipCopyExport;

export function isInstalled(): Promise<boolean> {
  return invoke("is_ffmpeg_installed", {});
}

export async function install(): Promise<void> {
  await invoke("install_ffmpeg", {});
}

function cropTexts({ x, y, w, h }: Crop) {
  return { x: numberText(x), y: numberText(y), w: numberText(w), h: numberText(h) };
}

async function vidToImg(record: StillExport, task?: string): Promise<void> {
  await invoke(
    "vid_to_img",
    { input: record.input, output: record.output, time: positionText(record.time), ...cropTexts(record) },
    task,
  );
}

async function vidToClip(record: ClipExport, task?: string): Promise<void> {
  await invoke(
    "vid_to_clip",
    {
      input: record.input,
      output: record.output,
      ...spanTexts(record.start, record.duration),
      audio: record.audio,
      ...cropTexts(record),
    },
    task,
  );
}

async function vidToClipCopy(record: ClipCopyExport, task?: string): Promise<void> {
  await invoke(
    "vid_to_clip_copy",
    { input: record.input, output: record.output, ...spanTexts(record.start, record.duration), audio: record.audio },
    task,
  );
}

// Sends the record's own command; a record naming any other command fails at once. With a task,
// the export can be cancelled by it and a clip's progress comes as events naming it.
export function runExport(record: ExportRecord, task?: string): Promise<void> {
  switch (record.command) {
    case "vid_to_img":
      return vidToImg(record, task);
    case "vid_to_clip":
      return vidToClip(record, task);
    case "vid_to_clip_copy":
      return vidToClipCopy(record, task);
    default:
      return Promise.reject("Unsupported command");
  }
}

// The failure text of an export that was cancelled.
export const exportCancelled = "export cancelled";

// Stops the export of the task, waiting or running; whether there was one to stop. The export
// then fails with `exportCancelled`, having left no file behind.
export function cancelExport(task: string): Promise<boolean> {
  return invoke("cancel", { id: task });
}

export interface ExportProgress {
  task: string;
  done: number; // seconds of the clip written
  total: number; // seconds of the clip
}

// Hears how far clip exports have come, as FFmpeg reports it (about twice a second).
export function onExportProgress(listener: (progress: ExportProgress) => void): Unlisten {
  return subscribe("export-progress", listener);
}
