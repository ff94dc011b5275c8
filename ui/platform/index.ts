// The interface's whole view of the host.
export * as dialogs from "./dialogs";
export * as ffmpeg from "./ffmpeg";
export type { ClipCopyExport, ClipExport, Crop, ExportRecord, StillExport } from "./ffmpeg";
export * as files from "./files";
export { framePictures, frameTimes, waveform, type FrameListing } from "./frames";
export { positionMicroseconds } from "./time-text";
export * as appWindow from "./window";
export { filmstripUrl, makeFilmstrip, makeThumbnail, playerUrl, thumbnailUrl } from "./media";
