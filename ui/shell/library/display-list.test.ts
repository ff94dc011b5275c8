import { describe, expect, it } from "vitest";
import { VideoSearchIndex } from "../stores/video-search";
import type { VideoEntry } from "../types";
import { countText, displayList, sortVideos } from "./display-list";

const video = (name: string, mtime: number, size: number, folder = "/v"): VideoEntry => ({
  path: `${folder}/${name}`,
  name,
  mtime,
  size,
});

const names = (list: VideoEntry[]) => list.map((entry) => entry.name);

describe("display list", () => {
  // mtime and size tie in pairs, so the order of ties shows in both directions.
  const videos = [video("b.mp4", 300, 10), video("A.mp4", 100, 30), video("á.mp4", 300, 20), video("c.mp4", 100, 10)];

  it.each([
    ["title", "asc", ["A.mp4", "á.mp4", "b.mp4", "c.mp4"]],
    ["title", "desc", ["c.mp4", "b.mp4", "á.mp4", "A.mp4"]],
    ["mtime", "asc", ["A.mp4", "c.mp4", "b.mp4", "á.mp4"]],
    ["mtime", "desc", ["á.mp4", "b.mp4", "c.mp4", "A.mp4"]],
    ["size", "asc", ["b.mp4", "c.mp4", "á.mp4", "A.mp4"]],
    ["size", "desc", ["A.mp4", "á.mp4", "c.mp4", "b.mp4"]],
  ] as const)("sorts by %s %s, keeping ties in list order and reversing them for desc", (sort, direction, expected) => {
    expect(names(sortVideos(videos, sort, direction))).toEqual(expected);
    expect(names(videos)).toEqual(["b.mp4", "A.mp4", "á.mp4", "c.mp4"]);
  });

  it("counts a missing name as empty and a missing number as 0", () => {
    const odd = [video("b.mp4", 5, 5), { path: "/v/x" } as VideoEntry, video("a.mp4", -1, 1)];
    expect(sortVideos(odd, "title", "asc").map((entry) => entry.path)).toEqual(["/v/x", "/v/a.mp4", "/v/b.mp4"]);
    expect(sortVideos(odd, "mtime", "asc").map((entry) => entry.path)).toEqual(["/v/a.mp4", "/v/x", "/v/b.mp4"]);
  });

  it("shows every video for an empty query and only the search result, sorted, otherwise", () => {
    const library = [
      video("clip.mp4", 1, 1, "/home/me/Movies"),
      video("other.webm", 3, 1, "/home/me/Videos"),
      video("clip two.mkv", 2, 1, "/home/me/Videos"),
    ];
    const index = new VideoSearchIndex(library);
    const search = (query: string) => index.search(query);
    expect(names(displayList(library, "", search, "mtime", "desc"))).toEqual(["other.webm", "clip two.mkv", "clip.mp4"]);
    expect(names(displayList(library, "clip", search, "mtime", "desc"))).toEqual(["clip two.mkv", "clip.mp4"]);
    expect(names(displayList(library, "mov", search, "title", "asc"))).toEqual(["clip.mp4"]);
    expect(displayList(library, "...", search, "title", "asc")).toEqual([]);
  });
});

describe("count", () => {
  it.each([
    [7, 120, "007 /\u00a0120"],
    [120, 120, "120 /\u00a0120"],
    [0, 0, "0 /\u00a00"],
    [0, 5, "0 /\u00a05"],
  ])("%i of %i reads %j", (found, total, text) => {
    expect(countText(found, total)).toBe(text);
  });
});
