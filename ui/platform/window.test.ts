import { afterEach, expect, it, vi } from "vitest";
import { onCloseRequested, onFileDrop } from "./window";

afterEach(() => {
  vi.restoreAllMocks();
  delete window.webkit;
});

it.each([
  ["closing is held back", () => onCloseRequested(() => {}), "window.listenCloseRequested", "cannot change whether closing is held back"],
  ["drops are heard", () => onFileDrop(() => {}), "window.listenFileDrop", "cannot change whether drops are heard"],
])("tells the host whether %s, and writes a failure to do so to the console", async (_what, listen, op, failure) => {
  const postMessage = vi.fn(async (_message: unknown) => JSON.stringify({ err: "no window" }));
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  const stopListening = listen();
  stopListening();
  await vi.waitFor(() => expect(logged).toHaveBeenCalledTimes(2));
  expect(logged).toHaveBeenCalledWith(failure, "no window");
  expect(postMessage.mock.calls.map(([message]) => message)).toEqual([
    { kind: "shell", op, args: { listen: true } },
    { kind: "shell", op, args: { listen: false } },
  ]);
});
