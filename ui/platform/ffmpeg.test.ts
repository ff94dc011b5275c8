import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./commands";
import { runExport } from "./ffmpeg";

vi.mock("./commands", () => ({ invoke: vi.fn(async () => null) }));

describe("export commands", () => {
  beforeEach(() => vi.mocked(invoke).mockClear());

  it("sends a still with its time and crop as texts", async () => {
    await runExport({ command: "vid_to_img", input: "/v/a.mp4", output: "/v/a.png", time: 0, x: 0.25, y: 0, w: 0.5, h: 1 });
    expect(invoke).toHaveBeenCalledWith(
      "vid_to_img",
      { input: "/v/a.mp4", output: "/v/a.png", time: "0us", x: "0.25", y: "0", w: "0.5", h: "1" },
      undefined,
    );
  });

  it("sends a clip with its start and duration as texts, audio as a boolean, and its task", async () => {
    await runExport(
      {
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
      },
      "export-7",
    );
    expect(invoke).toHaveBeenCalledWith(
      "vid_to_clip",
      {
        input: "/v/a.mp4",
        output: "/v/a.webm",
        start: "999900us",
        duration: "10000000us",
        audio: false,
        x: "0",
        y: "0",
        w: "1",
        h: "1",
      },
      "export-7",
    );
  });

  it("sends a copied clip with its span and sound only", async () => {
    await runExport({ command: "vid_to_clip_copy", input: "/v/a.mp4", output: "/v/a.mkv", start: 1, duration: 10, audio: true }, "export-8");
    expect(invoke).toHaveBeenCalledWith(
      "vid_to_clip_copy",
      { input: "/v/a.mp4", output: "/v/a.mkv", start: "999900us", duration: "10000000us", audio: true },
      "export-8",
    );
  });

  it("fails a record of any other command without sending it", async () => {
    const record = { command: "vid_to_gif", input: "", output: "", x: 0, y: 0, w: 1, h: 1 };
    await expect(runExport(record as never)).rejects.toBe("Unsupported command");
    expect(invoke).not.toHaveBeenCalled();
  });
});
