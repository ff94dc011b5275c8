import { describe, expect, it } from "vitest";
import { canPlay, mediaTypeOf } from "./can-play";

// A player that knows a few registered types, as WebKitGTK's does.
const player: Pick<HTMLMediaElement, "canPlayType"> = {
  canPlayType: (type: string) =>
    ({ "video/mp4": "maybe", "video/x-matroska": "probably", "video/quicktime": "maybe", "video/webm": "maybe" } as Record<string, CanPlayTypeResult>)[type] ?? "",
};

describe("canPlay", () => {
  it.each([
    ["/Users/me/Movies/clip.MP4", "video/mp4", true],
    ["/films/show.mkv", "video/x-matroska", true],
    ["/films/take.MOV", "video/quicktime", true],
    ["/films/a.b/noextension", "video/b/noextension", false],
    ["/films/clip", "video//films/clip", false],
    ["/music/song.flac", "video/flac", false],
  ])("%s is asked as %s", (path, type, playable) => {
    expect(mediaTypeOf(path)).toBe(type);
    expect(canPlay(path, player)).toBe(playable);
  });
});

describe("the type asked of the player", () => {
  // Every extension of the shared table of media types, and what the player is asked for it.
  // Served sound and pictures are asked as video of their extension, as before the table had
  // them, so the library lists the same files.
  const questions: Record<string, string> = {
    mp4: "video/mp4",
    m4v: "video/x-m4v",
    webm: "video/webm",
    mkv: "video/x-matroska",
    mk3d: "video/x-matroska",
    mov: "video/quicktime",
    qt: "video/quicktime",
    avi: "video/x-msvideo",
    ts: "video/mpeg",
    mts: "video/mpeg",
    m2ts: "video/mpeg",
    mpg: "video/mpeg",
    mpeg: "video/mpeg",
    ogv: "video/ogg",
    ogg: "video/ogg",
    "3gp": "video/3gpp",
    "3g2": "video/3gpp2",
    flv: "video/x-flv",
    wmv: "video/x-ms-asf",
    asf: "video/x-ms-asf",
    mp3: "video/mp3",
    m4a: "video/m4a",
    wav: "video/wav",
    flac: "video/flac",
    opus: "video/opus",
    gif: "video/gif",
    png: "video/png",
    jpg: "video/jpg",
    jpeg: "video/jpeg",
    webp: "video/webp",
  };

  it("covers every extension of the table", async () => {
    const table = (await import("../../../media-types.json")).default;
    expect(Object.keys(questions).sort()).toEqual(Object.keys(table).sort());
  });

  it.each(Object.entries(questions))("a .%s file is asked as %s", (extension, type) => {
    expect(mediaTypeOf(`/v/clip.${extension}`)).toBe(type);
    expect(mediaTypeOf(`/v/CLIP.${extension.toUpperCase()}`)).toBe(type);
  });
});
