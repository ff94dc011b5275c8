// The interface's wrappers of the backend commands that run FFmpeg.
import { invoke } from "../../platform";
import { numberText, positionText, spanTexts } from "../../platform/time-text";
import type { ClipExport, ExportRecord, StillExport } from "../types";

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
    ...spanTexts(record.start, record.duration),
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
