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

it("closes the window on a close request that comes after the last listener has gone", async () => {
  const postMessage = vi.fn(async (_message: unknown) => JSON.stringify({ ok: null }));
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  const listener = vi.fn();
  const stopListening = onCloseRequested(listener);
  window.dispatchEvent(new CustomEvent("snibo:close-requested"));
  expect(listener).toHaveBeenCalledTimes(1);
  expect(postMessage).not.toHaveBeenCalledWith({ kind: "shell", op: "window.close", args: {} });

  stopListening();
  window.dispatchEvent(new CustomEvent("snibo:close-requested"));
  expect(listener).toHaveBeenCalledTimes(1);
  await vi.waitFor(() => expect(postMessage).toHaveBeenCalledWith({ kind: "shell", op: "window.close", args: {} }));
});
