import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { formatTime } from "../shell/format-time";
import { clipSaveFilters } from "./export-records";
import { editLink, host, loadVideo, percent, renderEditor, useEditorHost, videoPath } from "./test-editor";

useEditorHost();

describe("EditorPage", () => {
  it("fails with a message when no video is named", () => {
    // React reports the caught error on the console as well.
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderEditor("/edit?v=");
    expect(screen.getByText("No video path!")).toBeDefined();
  });

  it("opens paused with the initial read-out", () => {
    const { find } = renderEditor();
    expect(find(".time").textContent).toBe("0 / 00:00.000");
    expect(screen.getByTitle("Play")).toBeDefined();
    expect(find<HTMLVideoElement>("video").src).toContain(encodeURIComponent(videoPath));
  });

  it("updates the read-out on every presented frame without rendering again", () => {
    const { find, commits } = renderEditor();
    loadVideo(find);
    fireEvent.click(screen.getByTitle("Play"));
    const rendered = commits();
    for (let frame = 1; frame <= 120; ++frame) {
      // act() flushes any rendering the frame would have caused.
      act(() => host.frames.presentFrame(frame / 60));
      expect(find(".time").textContent).toBe(`${formatTime(frame / 60)} / 00:10.000`);
      const played = parseFloat(find<HTMLElement>(".progress-fill").style.transform.slice("translateX(".length));
      expect(played).toBeCloseTo((100 * frame) / 60 / 10, 6);
    }
    expect(commits()).toBe(rendered);
  });

  it("drags a handle, the range and a crop without rendering again", () => {
    const { find, commits } = renderEditor();
    const video = loadVideo(find);
    const rendered = commits();
    const range = find<HTMLElement>(".clip");

    fireEvent.pointerDown(find(".clip-handle.end"), { clientX: 1100, button: 0 });
    for (let x = 1100; x >= 600; x -= 10) fireEvent.pointerMove(window, { clientX: x, buttons: 1 });
    fireEvent.pointerUp(window, { clientX: 600 });
    expect(percent(range, "width")).toBeCloseTo(50, 6);
    // The picture follows the handle.
    expect(video.currentTime).toBeCloseTo(5, 9);

    fireEvent.pointerDown(range, { clientX: 300, button: 0 });
    for (let x = 300; x <= 400; x += 5) fireEvent.pointerMove(window, { clientX: x, buttons: 1 });
    fireEvent.pointerUp(window, { clientX: 400 });
    expect(percent(range, "left")).toBeCloseTo(10, 6);
    expect(percent(range, "width")).toBeCloseTo(50, 6);

    fireEvent.pointerDown(video, { clientX: 64, clientY: 36 });
    for (let step = 1; step <= 32; ++step) fireEvent.pointerMove(window, { clientX: 64 + step * 8, clientY: 36 + step * 4.5, buttons: 1 });
    fireEvent.pointerUp(window, { clientX: 320, clientY: 180 });
    const tint = screen.getByTitle("Remove crop");
    expect(tint.hidden).toBe(false);
    expect(tint.style.clipPath).toContain("10% 10%, 50% 10%, 50% 50%, 10% 50%");

    expect(commits()).toBe(rendered);
    expect(screen.getByTitle("Play")).toBeDefined();
  });

  it("plays on a click on the picture, and a click on the tint removes the crop without playing", () => {
    const { find } = renderEditor();
    const video = loadVideo(find);
    fireEvent.pointerDown(video, { clientX: 100, clientY: 100 });
    fireEvent.pointerMove(window, { clientX: 150, clientY: 101, buttons: 1 });
    fireEvent.pointerUp(window, { clientX: 150, clientY: 101 });
    expect(screen.getByTitle("Pause")).toBeDefined();
    expect(screen.getByTitle("Remove crop").hidden).toBe(true);

    fireEvent.pointerDown(video, { clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 320, clientY: 180, buttons: 1 });
    fireEvent.pointerUp(window, { clientX: 320, clientY: 180 });
    fireEvent.click(screen.getByTitle("Remove crop"));
    expect(screen.getByTitle("Remove crop").style.clipPath).toContain("0% 0%, 100% 0%, 100% 100%, 0% 100%");
    expect(screen.getByTitle("Pause")).toBeDefined();
  });

  it("keeps the range in the store between videos", async () => {
    const { find, router, store } = renderEditor();
    loadVideo(find);
    const seekBar = find(".progress");
    fireEvent.pointerDown(seekBar, { clientX: 300, shiftKey: true, button: 0 });
    fireEvent.pointerDown(seekBar, { clientX: 500, shiftKey: true, button: 2 });
    await act(() => router.navigate("/videos"));
    expect(store().video).toEqual({ path: videoPath, clipStart: 0.2, clipEnd: expect.closeTo(0.4, 9) });

    await act(() => router.navigate(editLink("/home/me/Videos/other.webm")));
    expect(percent(find(".clip"), "left")).toBeCloseTo(20, 6);
    expect(percent(find(".clip"), "width")).toBeCloseTo(20, 6);
  });

  it("acts on keys by their value, and zooms on the wheel over the timeline", () => {
    const { find } = renderEditor();
    loadVideo(find);
    fireEvent.keyDown(window, { key: "M", shiftKey: true });
    expect(screen.getByTitle("Mute")).toBeDefined();
    fireEvent.keyDown(window, { key: "m" });
    expect(screen.getByTitle("Unmute")).toBeDefined();
    fireEvent.keyDown(window, { key: "=", ctrlKey: true });
    fireEvent.keyDown(window, { key: "=", ctrlKey: true });
    expect(find(".zoom").textContent).toBe("400%");
    expect(fireEvent.keyDown(window, { key: "=" })).toBe(true);
    expect(find(".zoom").textContent).toBe("400%");
    // One notch down with Ctrl over the timeline zooms out one step.
    expect(fireEvent.wheel(find(".trackbarscroll"), { deltaY: 120, ctrlKey: true })).toBe(false);
    expect(find(".zoom").textContent).toBe("200%");
  });

  it("saves a clip on Ctrl+S through the clip dialog", async () => {
    const { find, store } = renderEditor();
    loadVideo(find);
    host.saveAnswer = "/home/me/out.mp4";
    await act(async () => void fireEvent.keyDown(window, { key: "s", ctrlKey: true }));
    expect(host.postMessage).toHaveBeenCalledWith({
      kind: "shell",
      op: "dialog.save",
      args: { defaultPath: "holiday clip", filters: clipSaveFilters(true), reportFilter: true },
    });
    expect(store().queue).toEqual([
      { command: "vid_to_clip", input: videoPath, output: "/home/me/out.mp4", start: 0, duration: 10, audio: true, x: 0, y: 0, w: 1, h: 1, task: "export-1" },
    ]);
  });

  it("follows the player's duration after the metadata, as for a recording stored without one", async () => {
    const { find, store } = renderEditor();
    // The player knows no end of such a file at first, and finds it later.
    const facts = { duration: Infinity, videoWidth: 640, videoHeight: 360 };
    const video = loadVideo(find, facts);
    facts.duration = 20;
    fireEvent(video, new Event("durationchange"));
    expect(find(".time").textContent).toBe("0 / 00:20.000");

    // The range is marked, jumped to and saved with the duration found.
    const seekBar = find(".progress");
    fireEvent.pointerDown(seekBar, { clientX: 350, shiftKey: true, button: 0 });
    fireEvent.pointerDown(seekBar, { clientX: 850, shiftKey: true, button: 2 });
    fireEvent.keyDown(window, { key: "]" });
    expect(video.currentTime).toBeCloseTo(15, 9);
    expect(find(".time").textContent).toBe("00:15.000 / 00:20.000");
    host.saveAnswer = "/home/me/out.webm";
    await act(async () => void fireEvent.click(screen.getByTitle("Save clip")));
    expect(store().queue).toEqual([expect.objectContaining({ start: 5, duration: 10 })]);
  });

  it("keeps the waveform's place while it is made, and gives it up for a video without sound", async () => {
    let answer!: (reply: string) => void;
    host.postMessage.mockImplementation((message: { op?: string; name?: string }) =>
      message.name === "waveform" ? new Promise((resolve) => (answer = resolve)) : Promise.resolve(JSON.stringify({ ok: null })),
    );
    const { find } = renderEditor();
    loadVideo(find);
    expect(host.postMessage).toHaveBeenCalledWith(expect.objectContaining({ name: "waveform" }));
    expect(find<HTMLElement>(".waveform").hidden).toBe(false);
    await act(async () => answer(JSON.stringify({ ok: [] })));
    expect(find<HTMLElement>(".waveform").hidden).toBe(true);
  });

  it.each([Infinity, NaN])("keeps a duration of %d out of the read-out and the exports", async (duration) => {
    const { find, store } = renderEditor();
    const video = loadVideo(find, { duration, videoWidth: 640, videoHeight: 360 });
    expect(find(".time").textContent).toBe("0 / 00:00.000");
    fireEvent.keyDown(window, { key: "ArrowRight", ctrlKey: true });
    expect(video.currentTime).toBe(0);
    host.saveAnswer = "/home/me/out.mp4";
    await act(async () => void fireEvent.click(screen.getByTitle("Save clip")));
    expect(host.saveDialogs()).toEqual([]);
    expect(store().queue).toEqual([]);
  });

  it("steps one frame past either end onto the other, while the clip end keys stay at the end", () => {
    const { find } = renderEditor();
    const video = loadVideo(find);
    const lastFrame = 10 - 1 / 60;
    fireEvent.keyDown(window, { key: "ArrowRight", ctrlKey: true });
    expect(video.currentTime).toBeCloseTo(lastFrame, 9);
    fireEvent.keyDown(window, { key: "." });
    expect(video.currentTime).toBe(0);
    expect(find(".time").textContent).toBe("00:00.000 / 00:10.000");
    fireEvent.keyDown(window, { key: "," });
    expect(video.currentTime).toBeCloseTo(lastFrame, 9);
    fireEvent.keyDown(window, { key: "]" });
    expect(video.currentTime).toBeCloseTo(lastFrame, 9);
  });

  it("lists the shortcuts with their key caps in the help panel", () => {
    renderEditor();
    fireEvent.click(screen.getByTitle("Open shortcuts"));
    expect(screen.getByTitle("Close shortcuts")).toBeDefined();
    const row = screen.getByText("preview clip").closest("tr")!;
    expect(within(row).getByLabelText("Shift").textContent).toBe("Shift");
    expect(within(row).getByLabelText("Space").textContent).toBe("␣");
    expect(row.textContent).toBe("Shift+␣preview clip");
  });
});
