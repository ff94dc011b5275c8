import type { ReactElement } from "react";
import type { RouteObject } from "react-router";
import { describe, expect, it } from "vitest";
import { canPlay, mediaTypeOf } from "./can-play";
import { editLink } from "./edit-link";
import { ErrorView, errorDetails } from "./error-view";
import { fullscreenAction } from "./fullscreen-keys";
import { routes } from "./routes";

// A player that knows a few registered types, as WebKitGTK's does.
const player: Pick<HTMLMediaElement, "canPlayType"> = {
  canPlayType: (type: string) =>
    ({ "video/mp4": "maybe", "video/x-matroska": "probably", "video/quicktime": "maybe", "video/webm": "maybe" } as Record<string, CanPlayTypeResult>)[type] ?? "",
};

describe("canPlay", () => {
  it.each([
    ["/Users/me/Movies/clip.MP4", "video/mp4", true],
    ["/films/show.mkv", "video/x-matroska", true],
    ["/films/take.MOV", "video/quicktime", true],
    ["/films/a.b/noextension", "video/b/noextension", false],
    ["/films/clip", "video//films/clip", false],
    ["/music/song.flac", "video/flac", false],
  ])("%s is asked as %s", (path, type, playable) => {
    expect(mediaTypeOf(path)).toBe(type);
    expect(canPlay(path, player)).toBe(playable);
  });
});

describe("editLink", () => {
  it("encodes the path as one URI component, and gives nothing for no path", () => {
    const path = "/home/me/My Videos/a&b#1 (x)!.mp4";
    const link = editLink(path);
    expect(link).toBe("/edit?v=%2Fhome%2Fme%2FMy%20Videos%2Fa%26b%231%20(x)!.mp4");
    expect(new URLSearchParams(link.slice("/edit".length)).get("v")).toBe(path);
    expect(editLink("")).toBe("");
  });
});

describe("fullscreen keys", () => {
  it.each([
    [{ key: "Escape", altKey: false, metaKey: false }, "leave"],
    [{ key: "F11", altKey: false, metaKey: false }, "toggle"],
    [{ key: "Enter", altKey: true, metaKey: false }, "toggle"],
    [{ key: "Enter", altKey: false, metaKey: true }, "toggle"],
    [{ key: "Enter", altKey: false, metaKey: false }, null],
    [{ key: "f", altKey: true, metaKey: false }, null],
  ] as const)("%o gives %s", (event, action) => {
    expect(fullscreenAction(event)).toBe(action);
  });
});

describe("error details", () => {
  it("shows an error's own data as tab-indented JSON, and {} for a thrown Error", () => {
    expect(errorDetails({ status: 404, data: { a: 1 } })).toBe('{\n\t"status": 404,\n\t"data": {\n\t\t"a": 1\n\t}\n}');
    expect(errorDetails(new Error("mock error"))).toBe("{}");
    expect(errorDetails(undefined)).toBe("Unknown error");
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(errorDetails(cyclic)).toBe("Unknown error");
  });
});

describe("routes", () => {
  it("give every route, the root and the index included, the error view as its error display", () => {
    const everyRoute = (list: RouteObject[]): RouteObject[] => list.flatMap((route) => [route, ...everyRoute(route.children ?? [])]);
    const displays = everyRoute(routes).map((route) => [route.index ? "index" : route.path, (route.errorElement as ReactElement | undefined)?.type]);
    expect(displays).toEqual(["/", "index", "edit", "videos/:page?", "settings", "queue", "debug"].map((route) => [route, ErrorView]));
  });
});
