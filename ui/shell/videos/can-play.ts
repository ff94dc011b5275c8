// Whether the view's player can play a file, judged by its extension.

// Registered media types of common containers. The player answers "" for made-up types such as
// "video/mkv" although it plays Matroska, so those extensions are asked by their proper type.
const mediaTypes: Record<string, string> = {
  mkv: "video/x-matroska",
  mk3d: "video/x-matroska",
  mov: "video/quicktime",
  qt: "video/quicktime",
  m4v: "video/x-m4v",
  avi: "video/x-msvideo",
  // The player plays MPEG transport streams but announces no type of theirs; it announces MPEG
  // program streams, whose demuxer and decoders come in the same plugin sets.
  ts: "video/mpeg",
  mts: "video/mpeg",
  m2ts: "video/mpeg",
  "3gp": "video/3gpp",
  "3g2": "video/3gpp2",
  ogv: "video/ogg",
  mpg: "video/mpeg",
  mpeg: "video/mpeg",
  // Windows Media files are ASF containers, the type the player announces.
  wmv: "video/x-ms-asf",
  asf: "video/x-ms-asf",
  flv: "video/x-flv",
};

// The text after the last "." in the whole path (the whole path when it has none), lower-cased.
export function extensionOf(path: string): string {
  return path.slice(path.lastIndexOf(".") + 1).toLowerCase();
}

export function mediaTypeOf(path: string): string {
  const extension = extensionOf(path);
  return mediaTypes[extension] ?? "video/" + extension;
}

let player: HTMLVideoElement | undefined;

// Any answer but a plain no ("") counts as yes, however unsure the player is.
export function canPlay(path: string, media: Pick<HTMLMediaElement, "canPlayType"> = (player ??= document.createElement("video"))): boolean {
  return media.canPlayType(mediaTypeOf(path)) !== "";
}
