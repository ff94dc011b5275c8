// The interface's wrappers of the backend commands that run FFmpeg, and the text forms that
// times and crop values take at the command boundary.
import { invoke } from "../../platform";
import { frameTime } from "../shared";
import type { ClipExport, ExportRecord, StillExport } from "../types";

// Every time sent is two frame times earlier than the one measured, durations included, so a
// clip comes out two frames shorter than the range chosen.
const timeOffset = -frameTime * 2;

// Seconds as whole microseconds less two frame times: "966666us" for 1 s. Times under two
// frames give a negative count, which is sent as it is.
export function timeText(seconds: number): string {
  return `${Math.floor((seconds + timeOffset) * 1_000_000)}us`;
}

// A position as a time text, never before the first frame: FFmpeg cannot seek to a negative time
// in every container (in AVI it then reports an error although it wrote the picture).
export function positionText(seconds: number): string {
  return timeText(Math.max(seconds, -timeOffset));
}

// The shortest decimal that reads back as the same double ("0.25", "1"; "1e-7" below one
// millionth). Crop values are fractions, so they are never rounded.
export function numberText(value: number): string {
  return String(value);
}

export function isFfmpegInstalled(): Promise<boolean> {
  return invoke("is_ffmpeg_installed", {});
}

export async function installFfmpeg(): Promise<void> {
  await invoke("install_ffmpeg", {});
}

function cropTexts({ x, y, w, h }: ExportRecord) {
  return { x: numberText(x), y: numberText(y), w: numberText(w), h: numberText(h) };
}

export async function vidToImg(record: StillExport): Promise<void> {
  await invoke("vid_to_img", {
    input: record.input,
    output: record.output,
    time: positionText(record.time),
    ...cropTexts(record),
  });
}

export async function vidToClip(record: ClipExport): Promise<void> {
  await invoke("vid_to_clip", {
    input: record.input,
    output: record.output,
    start: positionText(record.start),
    duration: timeText(record.duration),
    audio: record.audio,
    ...cropTexts(record),
  });
}

// Sends the record's own command; a record naming any other command fails at once.
export function runExport(record: ExportRecord): Promise<void> {
  switch (record.command) {
    case "vid_to_img":
      return vidToImg(record);
    case "vid_to_clip":
      return vidToClip(record);
    default:
      return Promise.reject("Unsupported command");
  }
}
