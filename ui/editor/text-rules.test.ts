import { describe, expect, it } from "vitest";
import { formatTime } from "../shell/format-time";
import { videoName } from "./video-name";

describe("formatTime", () => {
  it.each([
    [0, "00:00.000"],
    [0.5, "00:00.500"],
    [5.7, "00:05.700"],
    [65.25, "01:05.250"],
    [59.9996, "01:00.000"],
    [3599.9994, "59:59.999"],
    [3725.5, "1:02:05.500"],
    [36000, "10:00:00.000"],
  ])("%d s reads %s", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });
});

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
