import { afterEach, describe, expect, it, vi } from "vitest";
import type { files } from "../../platform";
import { scanVideos, type ScanSources } from "./scan";

// A listing as the host gives one for a folder holding a Latin-1 "café.mp4" and a folder so
// named beside sound entries, and a link to nothing named like a text file.
const listing: files.FolderEntry[] = [
  { path: "/v/caf\uFFFD.mp4", name: "caf\uFFFD.mp4", notUtf8: true, mtime: 1, size: 1 },
  { path: "/v/a.mp4", name: "a.mp4", mtime: 1000, size: 7 },
  { path: "/v/d\uFFFDj\uFFFD", name: "d\uFFFDj\uFFFD", notUtf8: true, children: [], mtime: 1, size: 1 },
  { path: "/v/notes.txt", name: "notes.txt", statError: "Failed to stat file" },
  { path: "/v/trip", name: "trip", children: [{ path: "/v/trip/b.webm", name: "b.webm", mtime: 2000, size: 9 }], mtime: 3, size: 4096 },
];

const sources = (entries: files.FolderEntry[]): ScanSources => ({
  listFolder: async () => entries,
  videoFolder: async () => "/v",
  playable: (path) => /\.(mp4|webm)$/.test(path),
});

afterEach(() => vi.restoreAllMocks());

describe("scanVideos", () => {
  it("takes each video's time and size from the listing and leaves out, with a warning, names that are not UTF-8", async () => {
    const consoleWarn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const found = await scanVideos(["/v"], sources(listing));
    expect(found).toEqual([
      { path: "/v/a.mp4", name: "a.mp4", mtime: 1000, size: 7 },
      { path: "/v/trip/b.webm", name: "b.webm", mtime: 2000, size: 9 },
    ]);
    expect(consoleWarn.mock.calls.map((call) => call[1])).toEqual(["/v/caf\uFFFD.mp4", "/v/d\uFFFDj\uFFFD"]);
  });

  it("fails with the status failure of a video, as a plain text", async () => {
    const broken = [...listing, { path: "/v/gone.mp4", name: "gone.mp4", statError: "Failed to stat file" }];
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await expect(scanVideos(["/v"], sources(broken))).rejects.toBe("Failed to stat file");
  });
});
