import { describe, expect, it } from "vitest";
import { windowTitle } from "./window-title";

describe("windowTitle", () => {
  it.each([
    { parts: [] as string[], title: "snibo" },
    { parts: "videos", title: "snibo | videos" },
    { parts: ["edit", " clip.mp4 "], title: "snibo | edit | clip.mp4" },
    { parts: ["edit", "   "], title: "snibo | edit" },
    { parts: ["", "queue", "\t"], title: "snibo | queue" },
  ])("gives $title for $parts", ({ parts, title }) => {
    expect(windowTitle(parts)).toBe(title);
  });

  it("treats a blank name after edit as no part at all", () => {
    expect(windowTitle(["edit", " "])).toBe(windowTitle("edit"));
  });
});
