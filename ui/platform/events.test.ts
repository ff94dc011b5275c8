import { expect, it, vi } from "vitest";
import { subscribe } from "./events";

it.each([
  ["a drop with its paths", "file-drop", { detail: { paths: ["/v/a.mp4", "/v/b c.mkv"] } }, { paths: ["/v/a.mp4", "/v/b c.mkv"] }],
  ["a close request without a detail", "close-requested", {}, {}],
  ["a close request with an empty detail", "close-requested", { detail: {} }, {}],
] as const)("hands on %s until unlistened", (_, name, init, detail) => {
  const listener = vi.fn();
  const unlisten = subscribe(name, listener);
  window.dispatchEvent(new CustomEvent("snibo:" + name, init));
  // Another event's name, and the bare name without the prefix, are not this event.
  window.dispatchEvent(new CustomEvent(name, init));
  window.dispatchEvent(new CustomEvent(name === "file-drop" ? "snibo:close-requested" : "snibo:file-drop", { detail: { paths: [] } }));
  expect(listener.mock.calls).toEqual([[detail]]);
  unlisten();
  window.dispatchEvent(new CustomEvent("snibo:" + name, init));
  expect(listener).toHaveBeenCalledTimes(1);
});
