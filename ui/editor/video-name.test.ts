import { describe, expect, it } from "vitest";
import { videoName } from "./video-name";

describe("videoName", () => {
  it.each([
    ["/Users/a/My.Trip.final.mov", "My.Trip.final"],
    ["C:\\clips\\x.mp4", "x"],
    ["/a/b.c/clip.mp4", "clip"],
    ["/a/clip.final.webm", "clip.final"],
    ["/a/mixed\\sep/clip.mkv", "clip"],
    ["/a/noextension", ""],
  ])("%s is named %j", (path, name) => {
    expect(videoName(path)).toBe(name);
  });
});
