/// <reference types="node" />
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFrameCallbacks } from "./editor/test-video";
import { routes } from "./routes";
import { ExportQueueRunner } from "./shell/queue/export-queue-runner";
import { AppStoreProvider } from "./shell/stores/app-store";
import { SettingsProvider } from "./shell/stores/settings-store";

// The host as the interface meets it: every operation named in `failing` fails with the text
// "<name> failed", the others answer as a machine with FFmpeg and one video would.
let failing: Set<string>;
const answers: Record<string, unknown> = {
  is_ffmpeg_installed: true,
  "path.videoDir": "/home/me/Videos",
  "fs.readDir": [{ path: "/home/me/Videos/./clip.mp4", name: "clip.mp4", mtime: 1718000000000, size: 1024 }],
};
const postMessage = vi.fn(async (message: { op?: string; name?: string }) => {
  const name = message.op ?? message.name ?? "";
  return JSON.stringify(failing.has(name) ? { err: `${name} failed` } : { ok: answers[name] ?? null });
});

// The message dialogs the interface has opened: their text and kind.
const messagesShown = () =>
  postMessage.mock.calls
    .map(([message]) => message as { op?: string; args?: { text: string; kind?: string } })
    .filter((message) => message.op === "dialog.message")
    .map((message) => message.args);

let unhandled: unknown[];
const collectUnhandled = (reason: unknown) => unhandled.push(reason);
let consoleErrors: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  failing = new Set();
  unhandled = [];
  process.on("unhandledRejection", collectUnhandled);
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  installFrameCallbacks();
  // Files ending in .txt are the only ones the player cannot play.
  vi.spyOn(HTMLMediaElement.prototype, "canPlayType").mockImplementation((type) => (type === "video/txt" ? "" : "maybe"));
  vi.stubGlobal("IntersectionObserver", class { observe() {} disconnect() {} });
  vi.spyOn(window, "scrollTo").mockImplementation(() => {});
  consoleErrors = vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  failing.clear();
  cleanup();
  process.off("unhandledRejection", collectUnhandled);
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  postMessage.mockClear();
  localStorage.clear();
});

function renderInterface(path: string) {
  const router = createMemoryRouter(routes, { initialEntries: [path] });
  render(
    <SettingsProvider>
      <AppStoreProvider>
        <ExportQueueRunner />
        <RouterProvider router={router} />
      </AppStoreProvider>
    </SettingsProvider>,
  );
}

// Lets every reply and every rejection settle, so that Node has told of any left unhandled.
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 20)));

describe("failures of what the user started", () => {
  it.each([
    ["the open dialog of the sidebar", "/videos", "dialog.open", () => screen.findByTitle("Open file")],
    ["a full screen key", "/videos", "window.isFullscreen", async () => (fireEvent.keyUp(window, { key: "F11" }), null)],
    ["the question before resetting the settings", "/settings", "dialog.ask", () => screen.findByTitle("Reset settings")],
    ["the folder dialog", "/settings", "dialog.open", () => screen.findByRole("button", { name: /add new folder/ })],
    ["a link to a web page", "/settings", "shell.open", () => screen.findByRole("link", { name: "ffmpeg" })],
    ["opening a video's folder", "/videos", "shell.open", () => screen.findByTitle("Open in folder")],
    ["the save dialog of the editor", "/edit?v=%2Fhome%2Fme%2Fclip.mp4", "dialog.save", () => screen.findByTitle("Save image")],
  ])("%s: the failure is shown in a message dialog with its text", async (_, path, operation, find) => {
    failing.add(operation);
    renderInterface(path);
    const target = await find();
    if (target) fireEvent.click(target);
    await waitFor(() => expect(messagesShown()).toEqual([{ text: `${operation} failed`, kind: "error" }]));
    expect(consoleErrors).toHaveBeenCalledWith(`${operation} failed`);
    await settle();
    expect(unhandled).toEqual([]);
  });

  it("go to the console when even the message dialog fails", async () => {
    failing.add("dialog.message");
    renderInterface("/videos");
    await screen.findByTitle("Open file");
    // The message about an unplayable dropped file cannot be shown, nor can its failure.
    act(() => void window.dispatchEvent(new CustomEvent("snibo:file-drop", { detail: { paths: ["/home/me/notes.txt"] } })));
    await settle();
    expect(messagesShown()).toHaveLength(2);
    expect(consoleErrors).toHaveBeenCalledWith("cannot show the failure", "dialog.message failed");
    expect(unhandled).toEqual([]);
  });
});

describe("failures of what happens on its own", () => {
  it("go to the console only", async () => {
    failing.add("window.setTitle");
    renderInterface("/settings");
    await screen.findByTitle("Reset settings");
    await settle();
    expect(consoleErrors).toHaveBeenCalledWith("cannot set the window title", "window.setTitle failed");
    expect(messagesShown()).toEqual([]);
    expect(unhandled).toEqual([]);
  });
});
