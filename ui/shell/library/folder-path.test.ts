import { describe, expect, it } from "vitest";
import { folderOf, folderUrl } from "./folder-path";

describe("folder of a listed file", () => {
  it.each([
    ["/home/me/Videos/./clip.mp4", "/home/me/Videos/"],
    ["/home/me/Videos/./trips/clip.mp4", "/home/me/Videos/trips"],
    ["/home/me/Videos/./a/././b/./c.mp4", "/home/me/Videos/a/b/"],
    ["/media/clips/x.mkv", "/media/clips"],
    ["/media/.hidden/x.mkv", "/media/.hidden"],
    ["/media/a.b/x.mkv", "/media/a.b"],
    ["/./clip.mp4", "/"],
    ["C:\\Videos\\.\\clip.mp4", "C:\\Videos\\"],
  ])("%j is in %j", (path, folder) => {
    expect(folderOf(path)).toBe(folder);
  });

  it("opens the folder through its file URL", () => {
    expect(folderUrl("/home/me/Videos/./clip.mp4")).toBe("file:///home/me/Videos/");
  });
});
