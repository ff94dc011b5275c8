// The records the export actions queue, and the file types their save dialogs offer.
import type { FileFilter } from "../platform/dialogs";
import type { ClipExport, Crop, Settings, StillExport } from "../shell/types";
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
