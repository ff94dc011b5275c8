import { act, cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppStoreProvider, useAppStore, type AppStore } from "../stores/app-store";
import { QueuePage } from "./queue-page";

const cancelExport = vi.fn(async (_task: string) => true);
vi.mock("../../platform", () => ({
  appWindow: { setTitle: vi.fn(async () => {}) },
  ffmpeg: { cancelExport: (task: string) => cancelExport(task) },
}));

let store: AppStore;

function Probe() {
  store = useAppStore();
  return null;
}

afterEach(cleanup);

describe("QueuePage", () => {
  it("lists the queue with times, sound and the spinner on the running record, then empties", () => {
    render(
      <AppStoreProvider>
        <Probe />
        <QueuePage />
      </AppStoreProvider>,
    );
    expect(screen.getByText("there's nothing in the queue :)")).toBeTruthy();

    const crop = { x: 0, y: 0, w: 1, h: 1 };
    act(() => {
      store.pushExport({ command: "vid_to_clip", input: "/v/a.mp4", output: "/o/a.mp4", start: 1.5, duration: 62, audio: true, ...crop });
      store.pushExport({ command: "vid_to_clip", input: "/v/b.mp4", output: "/o/b.webm", start: 0, duration: 1, audio: false, ...crop });
      store.pushExport({ command: "vid_to_img", input: "/v/c.mp4", output: "/o/c.png", time: 3725.25, ...crop });
    });

    const [header, ...rows] = screen.getAllByRole("row");
    expect(within(header).getAllByRole("columnheader").map((cell) => cell.textContent)).toEqual([
      "input",
      "output",
      "time",
      "audio",
      "active",
      "",
    ]);
    const cells = rows.map((row) => within(row).getAllByRole("cell"));
    expect(cells.map((row) => row.slice(0, 3).map((cell) => [cell.textContent, cell.title]))).toEqual([
      [["/v/a.mp4", "/v/a.mp4"], ["/o/a.mp4", "/o/a.mp4"], ["00:01.500-01:03.500", "00:01.500-01:03.500"]],
      [["/v/b.mp4", "/v/b.mp4"], ["/o/b.webm", "/o/b.webm"], ["00:00.000-00:01.000", "00:00.000-00:01.000"]],
      [["/v/c.mp4", "/v/c.mp4"], ["/o/c.png", "/o/c.png"], ["1:02:05.250", "1:02:05.250"]],
    ]);
    expect(cells.map((row) => within(row[3]).getByRole("img").textContent)).toEqual(["Sound", "Muted", "Muted"]);
    expect(cells.map((row) => within(row[4]).queryByRole("progressbar") !== null)).toEqual([true, false, false]);

    act(() => store.shiftQueue());
    expect(screen.getAllByRole("row")).toHaveLength(3);
    expect(within(screen.getAllByRole("row")[1]).getByRole("progressbar")).toBeTruthy();
  });

  it("shows the running clip's bar, percentage and time left, and cancels rows", () => {
    render(
      <AppStoreProvider>
        <Probe />
        <QueuePage />
      </AppStoreProvider>,
    );
    const crop = { x: 0, y: 0, w: 1, h: 1 };
    act(() => {
      store.pushExport({ command: "vid_to_clip", input: "/v/a.mp4", output: "/o/a.mp4", start: 0, duration: 100, audio: true, ...crop });
      store.pushExport({ command: "vid_to_img", input: "/v/c.mp4", output: "/o/c.png", time: 3, ...crop });
      store.pushExport({ command: "vid_to_img", input: "/v/d.mp4", output: "/o/d.png", time: 4, ...crop });
    });
    const now = vi.spyOn(performance, "now");
    now.mockReturnValue(1000);
    act(() => store.reportProgress("export-1", 10, 100));
    now.mockReturnValue(3000);
    act(() => store.reportProgress("export-1", 30, 100));
    now.mockRestore();
    // 20 seconds of the clip in 2 s: the 70 left take 7 s.
    const running = screen.getAllByRole("row")[1];
    expect(within(running).getByRole("progressbar").getAttribute("value")).toBe("30");
    expect(within(running).getByText("30%")).toBeTruthy();
    expect(within(running).getByText("7 s left")).toBeTruthy();

    // A waiting record leaves at once; the running one is cancelled through the host.
    const cancelButtons = () => screen.getAllByRole("button", { name: "Cancel export" });
    act(() => cancelButtons()[1].click());
    expect(screen.getAllByRole("row").slice(1).map((row) => within(row).getAllByRole("cell")[1].textContent)).toEqual(["/o/a.mp4", "/o/d.png"]);
    expect(cancelExport).not.toHaveBeenCalled();
    act(() => cancelButtons()[0].click());
    expect(cancelExport).toHaveBeenCalledWith("export-1");
    expect(screen.getAllByRole("row")).toHaveLength(3);
  });
});
