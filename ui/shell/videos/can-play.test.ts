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
