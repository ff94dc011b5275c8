// The records the export actions queue, and the file types their save dialogs offer.
import type { FileFilter } from "../platform/dialogs";
import type { ClipCopyExport, ClipExport, Crop, Settings, StillExport } from "../shell/types";
import { wholeFrame } from "./crop-rect";

export const ImageSaveFilters: FileFilter[] = [
  { name: "PNG Image", extensions: ["png"] },
  { name: "WebP Image", extensions: ["webp"] },
  { name: "JPEG Image", extensions: ["jpg", "jpeg"] },
  { name: "GIF Image", extensions: ["gif"] },
  { name: "All files", extensions: ["*"] },
];

export const ClipSaveFilters: FileFilter[] = [
  { name: "MP4 Video", extensions: ["mp4"] },
  { name: "WebM Video", extensions: ["webm"] },
  { name: "Animated GIF", extensions: ["gif"] },
  { name: "MP3 Audio", extensions: ["mp3"] },
  { name: 'PNG Sequence (include "%d" in file name)', extensions: ["png"] },
  { name: "All files", extensions: ["*"] },
];

// Clips copied without re-encoding, offered beside "MP4 Video" while no crop is drawn.
const LosslessClipFilters: FileFilter[] = [
  { name: "MP4 Video, lossless cut (no re-encode)", extensions: ["mp4"] },
  { name: "MKV Video, lossless cut", extensions: ["mkv"] },
];

// The clip dialog's file types: with the lossless ones right after "MP4 Video" when `lossless`.
export function clipSaveFilters(lossless: boolean): FileFilter[] {
  return lossless ? [ClipSaveFilters[0], ...LosslessClipFilters, ...ClipSaveFilters.slice(1)] : ClipSaveFilters;
}

// Whether the filter chosen in the save dialog asks for a copied clip. A dialog that cannot say
// which filter was chosen gets the re-encoded clip, the one that always works.
export function isLosslessFilter(filter: string | null): boolean {
  return LosslessClipFilters.some(({ name }) => name === filter);
}

// Whether a clip keeps its sound: by the setting, or, for "editor", exactly when not muted.
export function clipAudio(saveAudio: Settings["saveAudio"], muted: boolean): boolean {
  if (saveAudio === "editor") return !muted;
  return saveAudio !== "never";
}

const secondsOrZero = (value: number) => (Number.isNaN(value) ? 0 : value);

export function stillRecord(input: string, output: string, time: number, crop: Crop | null): StillExport {
  return { command: "vid_to_img", input, output, time: secondsOrZero(time), ...(crop ?? wholeFrame) };
}

// A clip of `span.duration` seconds from `span.start`.
export function clipRecord(
  input: string,
  output: string,
  span: { start: number; duration: number },
  audio: boolean,
  crop: Crop | null,
): ClipExport {
  return {
    command: "vid_to_clip",
    input,
    output,
    start: secondsOrZero(span.start),
    duration: secondsOrZero(span.duration),
    audio,
    ...(crop ?? wholeFrame),
  };
}

// A clip copied from the key frame at or before `span.start` to the end of the span.
export function clipCopyRecord(
  input: string,
  output: string,
  span: { start: number; duration: number },
  audio: boolean,
): ClipCopyExport {
  return {
    command: "vid_to_clip_copy",
    input,
    output,
    start: secondsOrZero(span.start),
    duration: secondsOrZero(span.duration),
    audio,
  };
}
