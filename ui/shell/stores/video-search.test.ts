import { describe, expect, it } from "vitest";
import type { VideoEntry } from "../types";
import { searchTokens, VideoSearchIndex } from "./video-search";

function entry(path: string, mtime = 0): VideoEntry {
  return { path, name: path.slice(path.lastIndexOf("/") + 1), mtime, size: 1000 };
}

const library = [
  entry("/home/ana/Movies/Holiday 2023/clip 01.mp4"),
  entry("/home/ana/Videos/clip 02.mkv"),
  entry("/home/ana/Videos/movies-old/trip.mp4"),
  entry("/home/ana/Videos/birthday-final-cut.webm"),
  entry("/home/ana/Videos/final_cut_2.mp4"),
  entry("/home/ana/Videos/grandma's house.mov"),
  entry("/home/ana/Видео/Лето на даче.mp4"),
  entry("/home/ana/Видео/Ёлка ПРАЗДНИК.mkv"),
  entry("/home/ana/Videos/japan/東京タワー.mp4"),
  entry("/home/ana/Videos/japan/Αθήνα café.webm"),
];
const index = new VideoSearchIndex(library);
const paths = (query: string) => index.search(query).map((found) => found.path);

describe("searchTokens", () => {
  it.each([
    ["  Clip_01.MP4 ", ["clip", "01", "mp4"]],
    ["/home/ana/grandma's-house", ["home", "ana", "grandma's-house"]],
    ["Ёлка ПРАЗДНИК", ["ёлка", "праздник"]],
    ["Αθήνα café 東京", ["caf"]],
    ["...", []],
    ["_", []],
    ["", []],
  ])("splits %j into %j", (text, tokens) => {
    expect(searchTokens(text)).toEqual(tokens);
  });
});

describe("VideoSearchIndex", () => {
  it("finds a query token inside any token of the name or the path, in list order", () => {
    expect(paths("mov")).toEqual([
      "/home/ana/Movies/Holiday 2023/clip 01.mp4",
      "/home/ana/Videos/movies-old/trip.mp4",
      "/home/ana/Videos/grandma's house.mov",
    ]);
    expect(paths("MOVIES")).toEqual(paths("movies"));
    expect(paths("oliday 202")).toEqual(["/home/ana/Movies/Holiday 2023/clip 01.mp4"]);
  });

  it("needs every query token, and finds nothing when one token is in no entry", () => {
    expect(paths("clip mp4")).toEqual(["/home/ana/Movies/Holiday 2023/clip 01.mp4"]);
    expect(paths("mp4 clip")).toEqual(paths("clip mp4"));
    expect(paths("clip")).toHaveLength(2);
    expect(paths("clip zebra")).toEqual([]);
  });

  it("keeps hyphens and apostrophes inside tokens and splits at underscores and dots", () => {
    expect(paths("final-cut")).toEqual(["/home/ana/Videos/birthday-final-cut.webm"]);
    expect(paths("final cut")).toEqual(["/home/ana/Videos/birthday-final-cut.webm", "/home/ana/Videos/final_cut_2.mp4"]);
    expect(paths("grandma's")).toEqual(["/home/ana/Videos/grandma's house.mov"]);
    expect(paths("cut_2")).toEqual(["/home/ana/Videos/final_cut_2.mp4"]);
    expect(paths("-")).toEqual(["/home/ana/Videos/movies-old/trip.mp4", "/home/ana/Videos/birthday-final-cut.webm"]);
  });

  it.each(["...", "_", "  ", "", "東京", "/._ "])("finds nothing for the separators-only query %j", (query) => {
    expect(paths(query)).toEqual([]);
  });

  it("finds Cyrillic tokens in either case, ё included", () => {
    expect(paths("лето")).toEqual(["/home/ana/Видео/Лето на даче.mp4"]);
    expect(paths("ВИДЕО")).toEqual(["/home/ana/Видео/Лето на даче.mp4", "/home/ana/Видео/Ёлка ПРАЗДНИК.mkv"]);
    expect(paths("ёлк праздн")).toEqual(["/home/ana/Видео/Ёлка ПРАЗДНИК.mkv"]);
    expect(paths("елка")).toEqual([]);
  });

  it("finds a name in another script only through the Latin parts of its path", () => {
    expect(paths("東京タワー")).toEqual([]);
    expect(paths("japan mp4")).toEqual(["/home/ana/Videos/japan/東京タワー.mp4"]);
    // Accented letters separate tokens too, so "café" is searched as "caf".
    expect(paths("café")).toEqual(["/home/ana/Videos/japan/Αθήνα café.webm"]);
  });

  it("lists a path given twice once, in its first place, with the later entry's data", () => {
    const first = entry("/media/a/clip.mp4", 1);
    const other = entry("/media/a/other clip.mp4", 2);
    const again = entry("/media/a/clip.mp4", 3);
    const twice = new VideoSearchIndex([first, other, again]);
    expect(twice.search("clip")).toEqual([again, other]);
    expect(twice.search("media clip mp4")).toEqual([again, other]);
    expect(twice.search("other")).toEqual([other]);
  });

  it("gives nothing for an empty list", () => {
    expect(new VideoSearchIndex([]).search("clip")).toEqual([]);
  });

  // A plain model of the index: term → documents by path, in the order first entered, each
  // showing the data of the last entry with that path that has the term.
  function modelSearch(videos: VideoEntry[], query: string): VideoEntry[] {
    const terms = new Map<string, Map<string, VideoEntry>>();
    for (const video of videos) {
      for (const token of [...searchTokens(video.name), ...searchTokens(video.path)]) {
        for (let start = 0; start < token.length; start++) {
          for (let end = start + 1; end <= token.length; end++) {
            const term = token.slice(start, end);
            if (!terms.has(term)) terms.set(term, new Map());
            terms.get(term)!.set(video.path, video);
          }
        }
      }
    }
    const [first, ...rest] = searchTokens(query).map((token) => terms.get(token));
    if (!first || rest.some((documents) => !documents)) return [];
    return [...first.values()].filter((video) => rest.every((documents) => documents!.has(video.path)));
  }

  it("agrees with a plain model on a library with repeated paths and names that differ", () => {
    const words = ["cat", "catalog", "dog", "Дом", "a-b", "b'c", "x"];
    let seed = 7;
    const pick = <T>(list: T[]): T => list[(seed = (seed * 48271) % 2147483647) % list.length];
    const videos: VideoEntry[] = [];
    for (let i = 0; i < 300; i++) {
      const path = `/${pick(words)}/${pick(words)} ${i % 11}.${pick(["mp4", "mkv"])}`;
      // The same path can come back under another name, as a folder configured twice could.
      videos.push({ path, name: `${pick(words)}_${i % 89}`, mtime: i, size: i });
    }
    const index = new VideoSearchIndex(videos);
    const queries = ["cat", "at", "dog 1", "дом", "a-b", "b'c", "mp4 cat 4", "x 9", "catalog dog", "1", "-", "'", "zz"];
    for (const query of queries) expect(index.search(query), query).toEqual(modelSearch(videos, query));
  });
});
