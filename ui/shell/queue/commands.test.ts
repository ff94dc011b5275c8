import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "../../platform";
import { runExport } from "./commands";
import { formatTime } from "../format-time";

vi.mock("../../platform", () => ({ invoke: vi.fn(async () => null) }));

describe("export commands", () => {
  beforeEach(() => vi.mocked(invoke).mockClear());

  it("sends a still with its time and crop as texts", async () => {
    await runExport({ command: "vid_to_img", input: "/v/a.mp4", output: "/v/a.png", time: 0, x: 0.25, y: 0, w: 0.5, h: 1 });
    expect(invoke).toHaveBeenCalledWith("vid_to_img", {
      input: "/v/a.mp4",
      output: "/v/a.png",
      time: "0us",
      x: "0.25",
      y: "0",
      w: "0.5",
      h: "1",
    });
  });

  it("sends a clip with its start and duration as texts, and audio as a boolean", async () => {
    await runExport({
      command: "vid_to_clip",
      input: "/v/a.mp4",
      output: "/v/a.webm",
      start: 1,
      duration: 10,
      audio: false,
      x: 0,
      y: 0,
      w: 1,
      h: 1,
    });
    expect(invoke).toHaveBeenCalledWith("vid_to_clip", {
      input: "/v/a.mp4",
      output: "/v/a.webm",
      start: "999900us",
      duration: "10000000us",
      audio: false,
      x: "0",
      y: "0",
      w: "1",
      h: "1",
    });
  });

  it("fails a record of any other command without sending it", async () => {
    const record = { command: "vid_to_gif", input: "", output: "", x: 0, y: 0, w: 1, h: 1 };
    await expect(runExport(record as never)).rejects.toBe("Unsupported command");
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe("formatTime", () => {
  it.each([
    [0, "00:00.000"],
    [1.2345, "00:01.235"],
    [59.9996, "01:00.000"],
    [61.5, "01:01.500"],
    [3599.999, "59:59.999"],
    [3600, "1:00:00.000"],
    [36000 + 62.007, "10:01:02.007"],
  ])("%s s reads %s", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });
});
