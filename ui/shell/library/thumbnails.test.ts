import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { VideoEntry } from "../types";
import { requestThumbnails, useThumbnail } from "./thumbnails";

// The host answers each thumbnail request when the test says so.
const asked: { path: string; order: number; answer: (ok: boolean) => void }[] = [];
const postMessage = vi.fn(
  (message: { op: string; args: { path: string; order: number } }) =>
    new Promise<string>((resolve) => {
      asked.push({ ...message.args, answer: (ok) => resolve(JSON.stringify(ok ? { ok: null } : { err: "no thumbnail" })) });
    }),
);
window.webkit = { messageHandlers: { snibo: { postMessage } } };
window.__sniboMediaBase = "http://127.0.0.1:1/t/";

const video = (name: string, mtime = 1): VideoEntry => ({ path: "/v/" + name, name, mtime, size: 1 });

afterEach(() => {
  asked.length = 0;
});

describe("library thumbnails", () => {
  it("asks once per video, later pages ahead, and shows a picture once it is there", async () => {
    const [a, b] = [video("a.mp4"), video("b.mp4")];
    requestThumbnails([a, b]);
    requestThumbnails([b]);
    expect(asked.map(({ path, order }) => [path, order])).toEqual([
      ["/v/a.mp4", 1],
      ["/v/b.mp4", 1],
      // Still waiting: asked again so that the host makes it ahead of the older page.
      ["/v/b.mp4", 2],
    ]);
    const { result } = renderHook(() => useThumbnail(a));
    expect(result.current).toBeUndefined();
    await act(async () => asked[0].answer(true));
    expect(result.current).toBe("http://127.0.0.1:1/t/%2Fv%2Fa.mp4?thumbnail=1");
    await act(async () => asked[1].answer(false));

    // Known answers are not asked for again; a changed video is.
    asked.length = 0;
    requestThumbnails([a, b, video("a.mp4", 2)]);
    expect(asked.map(({ path }) => path)).toEqual(["/v/a.mp4"]);
    expect(renderHook(() => useThumbnail(b)).result.current).toBeUndefined();
  });
});
