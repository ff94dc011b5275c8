import { describe, expect, it } from "vitest";
import { editLink } from "./edit-link";

describe("editLink", () => {
  it("encodes the path as one URI component, and gives nothing for no path", () => {
    const path = "/home/me/My Videos/a&b#1 (x)!.mp4";
    const link = editLink(path);
    expect(link).toBe("/edit?v=%2Fhome%2Fme%2FMy%20Videos%2Fa%26b%231%20(x)!.mp4");
    expect(new URLSearchParams(link.slice("/edit".length)).get("v")).toBe(path);
    expect(editLink("")).toBe("");
  });
});
