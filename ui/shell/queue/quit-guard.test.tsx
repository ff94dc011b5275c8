import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appWindow, dialogs } from "../../platform";
import { AppStoreProvider, useAppStore, type AppStore } from "../stores/app-store";
import type { ExportRecord } from "../types";
import { QuitGuard, quitQuestion } from "./quit-guard";

vi.mock("../../platform", () => ({
  dialogs: { confirm: vi.fn(), message: vi.fn() },
  appWindow: { onCloseRequested: vi.fn(), close: vi.fn() },
}));

const record: ExportRecord = { command: "vid_to_img", input: "/a.mp4", output: "/a.png", time: 0, x: 0, y: 0, w: 1, h: 1 };

// The close-request listeners registered now, as the host would see them.
let listeners: Set<() => void>;
let store: AppStore;

function Probe() {
  store = useAppStore();
  return null;
}

function requestClose() {
  for (const listener of listeners) listener();
}

beforeEach(() => {
  listeners = new Set();
  vi.mocked(appWindow.onCloseRequested).mockReset().mockImplementation((listener) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  });
  vi.mocked(appWindow.close).mockReset().mockResolvedValue(undefined);
  vi.mocked(dialogs.confirm).mockReset();
  vi.mocked(dialogs.message).mockReset().mockResolvedValue(undefined);
  render(
    <AppStoreProvider>
      <QuitGuard />
      <Probe />
    </AppStoreProvider>,
  );
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("QuitGuard", () => {
  it.each([
    [1, "1 export is in progress and may be corrupted/aborted.\n\nQuit anyway?"],
    [2, "2 exports are in progress and may be corrupted/aborted.\n\nQuit anyway?"],
  ])("asks about %i pending exports", (count, text) => {
    expect(quitQuestion(count)).toBe(text);
  });

  it("holds the close back only while exports are pending", () => {
    expect(listeners.size).toBe(0);
    act(() => store.pushExport(record));
    expect(listeners.size).toBe(1);
    act(() => store.shiftQueue());
    expect(listeners.size).toBe(0);
  });

  it("asks with the current count; Cancel keeps the window, Ok closes it", async () => {
    act(() => {
      store.pushExport(record);
      store.pushExport({ ...record });
    });
    vi.mocked(dialogs.confirm).mockResolvedValueOnce(false);
    await act(async () => requestClose());
    expect(dialogs.confirm).toHaveBeenCalledWith(quitQuestion(2));
    expect(appWindow.close).not.toHaveBeenCalled();

    act(() => store.shiftQueue());
    vi.mocked(dialogs.confirm).mockResolvedValueOnce(true);
    await act(async () => requestClose());
    expect(dialogs.confirm).toHaveBeenLastCalledWith(quitQuestion(1));
    expect(appWindow.close).toHaveBeenCalledTimes(1);
  });

  it("shows the user a question that could not be asked", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    act(() => store.pushExport(record));
    vi.mocked(dialogs.confirm).mockRejectedValueOnce("no dialog today");
    await act(async () => requestClose());
    expect(dialogs.message).toHaveBeenCalledWith("no dialog today", { kind: "error" });
    expect(appWindow.close).not.toHaveBeenCalled();
    // The next close request asks again.
    vi.mocked(dialogs.confirm).mockResolvedValueOnce(true);
    await act(async () => requestClose());
    expect(appWindow.close).toHaveBeenCalledTimes(1);
  });
});
