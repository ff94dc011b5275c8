import { afterEach, expect, it, vi } from "vitest";
import { onCloseRequested } from "./window";

afterEach(() => {
  vi.restoreAllMocks();
  delete window.webkit;
});

it("writes a failure to hold closing back, or to stop holding it, to the console", async () => {
  const postMessage = vi.fn(async (_message: unknown) => JSON.stringify({ err: "no window" }));
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  const stopListening = onCloseRequested(() => {});
  stopListening();
  await vi.waitFor(() => expect(logged).toHaveBeenCalledTimes(2));
  expect(logged).toHaveBeenCalledWith("cannot change whether closing is held back", "no window");
  expect(postMessage.mock.calls.map(([message]) => message)).toEqual([
    { kind: "shell", op: "window.listenCloseRequested", args: { listen: true } },
    { kind: "shell", op: "window.listenCloseRequested", args: { listen: false } },
  ]);
});
