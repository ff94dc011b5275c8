import { describe, expect, it } from "vitest";
import { basename, dirname, extname, join, normalize, resolve } from "./path";

describe("path helpers", () => {
  it.each([
    ["/a/./b/../c/", "/a/c"],
    ["a//b/../..", "."],
    ["../x/..", ".."],
    ["/..", "/"],
    ["", "."],
  ])("normalize(%j) is %j", (input, expected) => {
    expect(normalize(input)).toBe(expected);
  });

  it("joins and resolves", () => {
    expect(join("/home/me", "Videos", "../Music")).toBe("/home/me/Music");
    expect(resolve("/home/me/Videos", "clips", "a.mp4")).toBe("/home/me/Videos/clips/a.mp4");
    expect(resolve("/home/me", "/tmp", "x")).toBe("/tmp/x");
  });

  it.each([
    ["/a/b/clip.mp4", "/a/b", "clip.mp4", "mp4"],
    ["/clip", "/", "clip", ""],
    ["clip.tar.gz", ".", "clip.tar.gz", "gz"],
    ["/a/.hidden", "/a", ".hidden", ""],
    ["/a/b/", "/a", "b", ""],
  ])("%j splits into folder %j, name %j, extension %j", (path, folder, name, extension) => {
    expect(dirname(path)).toBe(folder);
    expect(basename(path)).toBe(name);
    expect(extname(path)).toBe(extension);
  });
});
