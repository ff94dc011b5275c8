// Whether the view's player can play a file, judged by its extension.
import mediaTypes from "../../../media-types.json";

interface MediaType {
  // The type the media server sends the file with.
  type: string;
  // The type to ask the player about, where it announces none for the served one.
  askPlayer?: string;
}

const knownTypes: Record<string, MediaType | undefined> = mediaTypes;

// The text after the last "." in the whole path (the whole path when it has none), lower-cased.
function extensionOf(path: string): string {
  return path.slice(path.lastIndexOf(".") + 1).toLowerCase();
}

// The type the player is asked about. The player answers "" for made-up types such as
// "video/mkv" although it plays Matroska, so known extensions are asked by their registered
// type. The player is asked whether it plays a file as video: extensions served as sound or
// pictures are asked as "video/" and the extension, like unknown ones, so that the library
// lists the same files whatever the server sends them as.
export function mediaTypeOf(path: string): string {
  const extension = extensionOf(path);
  const known = knownTypes[extension];
  if (known?.askPlayer) return known.askPlayer;
  return known?.type.startsWith("video/") ? known.type : "video/" + extension;
}

let player: HTMLVideoElement | undefined;

// Any answer but a plain no ("") counts as yes, however unsure the player is.
export function canPlay(path: string, media: Pick<HTMLMediaElement, "canPlayType"> = (player ??= document.createElement("video"))): boolean {
  return media.canPlayType(mediaTypeOf(path)) !== "";
}
