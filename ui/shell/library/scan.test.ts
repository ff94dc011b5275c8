import { afterEach, describe, expect, it, vi } from "vitest";
import type { files } from "../../platform";
import { scanVideos, type ScanSources } from "./scan";

// A listing as the host gives one for a folder holding a Latin-1 "café.mp4" and a folder so
// named beside sound entries.
const listing: files.FolderEntry[] = [
  { path: "/v/caf\uFFFD.mp4", name: "caf\uFFFD.mp4", notUtf8: true },
  { path: "/v/a.mp4", name: "a.mp4" },
  { path: "/v/d\uFFFDj\uFFFD", name: "d\uFFFDj\uFFFD", notUtf8: true },
  { path: "/v/trip", name: "trip", children: [{ path: "/v/trip/b.webm", name: "b.webm" }] },
];

afterEach(() => vi.restoreAllMocks());

describe("scanVideos", () => {
  it("leaves out, with a warning, the entries whose names are not UTF-8 and finds the rest", async () => {
    const consoleWarn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const asked: string[] = [];
    const sources: ScanSources = {
      listFolder: async () => listing,
      videoFolder: async () => "/v",
      fileStatus: async (path) => (asked.push(path), [1000, 7]),
      playable: () => true,
    };
    const found = await scanVideos(["/v"], sources);
    expect(found.map((video) => video.path)).toEqual(["/v/a.mp4", "/v/trip/b.webm"]);
    expect(asked).toEqual(["/v/a.mp4", "/v/trip/b.webm"]);
    expect(consoleWarn.mock.calls.map((call) => call[1])).toEqual(["/v/caf\uFFFD.mp4", "/v/d\uFFFDj\uFFFD"]);
  });
});
