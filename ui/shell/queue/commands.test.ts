import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "../../platform";
import { numberText, positionText, runExport, timeText } from "./commands";
import { formatTime } from "../format-time";

vi.mock("../../platform", () => ({ invoke: vi.fn(async () => null) }));

describe("time text", () => {
  it.each([
    [0, "-33334us"],
    [1 / 30, "0us"],
    [0.5, "466666us"],
    [1, "966666us"],
    [10, "9966666us"],
    [0.01, "-23334us"],
    [3600, "3599966666us"],
  ])("%s s is sent as %s", (seconds, text) => {
    expect(timeText(seconds)).toBe(text);
  });
});

describe("position text", () => {
  it.each([
    [0, "0us"],
    [0.01, "0us"],
    [1 / 30, "0us"],
    [1, "966666us"],
  ])("%s s is sent as %s, never before the first frame", (seconds, text) => {
    expect(positionText(seconds)).toBe(text);
  });
});

describe("number text", () => {
  it.each([
    [0, "0"],
    [1, "1"],
    [0.25, "0.25"],
    [0.1 + 0.2, "0.30000000000000004"],
    [1 / 3, "0.3333333333333333"],
    [0.000001, "0.000001"],
    [1e-7, "1e-7"],
    [2.5e-7, "2.5e-7"],
  ])("%s is %s", (value, text) => {
    expect(numberText(value)).toBe(text);
    expect(Number(text)).toBe(value);
  });
});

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

  it("sends a clip with the offset taken off both start and duration, and audio as a boolean", async () => {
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
      start: "966666us",
      duration: "9966666us",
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
