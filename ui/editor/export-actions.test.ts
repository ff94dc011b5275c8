import { describe, expect, it, vi } from "vitest";
import type { SaveChoice, SaveOptions } from "../platform/dialogs";
import type { ExportRecord, Settings } from "../shell/types";
import { EditorSession } from "./editor-session";
import { saveClip, saveImage } from "./export-actions";
import { ClipSaveFilters, ImageSaveFilters, clipAudio, clipSaveFilters } from "./export-records";
import { editorDuration } from "./seeking";
import { mediaVideo } from "./test-video";

type SaveAnswer = string | SaveChoice | null;

// A save dialog that the test answers when it chooses to.
function pendingDialog() {
  let answer!: (path: SaveAnswer) => void;
  const save = vi.fn((_options: SaveOptions) => new Promise<SaveAnswer>((resolve) => (answer = resolve)));
  return { save, answer: (path: SaveAnswer) => answer(path) };
}

function setUp(duration: number, saveAudio: Settings["saveAudio"] = "always") {
  const session = new EditorSession();
  session.player = mediaVideo({ duration, currentTime: 0 });
  session.duration.set(editorDuration(duration));
  const queued: ExportRecord[] = [];
  const dialog = pendingDialog();
  const context = { session, videoPath: "/Users/a/Trip.mov", saveAudio, pushExport: (r: ExportRecord) => queued.push(r), save: dialog.save };
  return { session, queued, dialog, context };
}

describe("saveClip", () => {
  it("queues the whole video with sound and no crop", async () => {
    const { queued, dialog, context } = setUp(12.5);
    const done = saveClip(context);
    expect(dialog.save).toHaveBeenCalledWith({ defaultPath: "Trip", filters: clipSaveFilters(true) });
    dialog.answer("/Users/a/out.mp4");
    await done;
    expect(queued).toEqual([
      { command: "vid_to_clip", input: "/Users/a/Trip.mov", output: "/Users/a/out.mp4", start: 0, duration: 12.5, audio: true, x: 0, y: 0, w: 1, h: 1 },
    ]);
  });

  it("takes the range and the sound from the start, the duration and the crop from the answer", async () => {
    const { session, queued, dialog, context } = setUp(10, "editor");
    session.setRange(0.2, 0.6);
    session.toggleMute();
    const done = saveClip(context);
    session.setRange(0.5, 0.9);
    session.toggleMute();
    session.setCrop(0.1, 0.2, 0.5, 0.6);
    dialog.answer("/tmp/c.webm");
    await done;
    const near = (value: number) => expect.closeTo(value, 9);
    expect(queued[0]).toMatchObject({ start: near(2), duration: near(4), audio: false, x: 0.1, y: 0.2, w: near(0.4), h: near(0.4) });
  });

  it.each([NaN, Infinity])("asks nothing and queues nothing while the duration is %d", async (duration) => {
    const { queued, dialog, context } = setUp(duration);
    await saveClip(context);
    expect(dialog.save).not.toHaveBeenCalled();
    expect(queued).toEqual([]);
  });

  it("queues nothing when the duration is lost while the dialog is open", async () => {
    const { session, queued, dialog, context } = setUp(10);
    const done = saveClip(context);
    // Another video is loading by the time the dialog answers.
    session.duration.set(0);
    dialog.answer("/tmp/c.mp4");
    await done;
    expect(queued).toEqual([]);
  });

  it("offers the lossless file types after MP4 only while no crop is drawn", () => {
    const names = (lossless: boolean) => clipSaveFilters(lossless).map(({ name }) => name);
    expect(names(true).slice(0, 4)).toEqual(["MP4 Video", "MP4 Video, lossless cut (no re-encode)", "MKV Video, lossless cut", "WebM Video"]);
    expect(clipSaveFilters(true).slice(1, 3).map(({ extensions }) => extensions)).toEqual([["mp4"], ["mkv"]]);
    expect(clipSaveFilters(false)).toBe(ClipSaveFilters);
  });

  it.each([
    ["MP4 Video, lossless cut (no re-encode)", null, "vid_to_clip_copy"],
    ["MKV Video, lossless cut", null, "vid_to_clip_copy"],
    ["MP4 Video", null, "vid_to_clip"],
    // A dialog that cannot say which type was chosen gets the re-encoded clip.
    [null, null, "vid_to_clip"],
    // A crop drawn while the dialog is open is kept, so the clip is re-encoded.
    ["MKV Video, lossless cut", { x: 0.1, y: 0.1, w: 0.5, h: 0.5 }, "vid_to_clip"],
  ])("with the filter %s chosen and the crop %o queues %s", async (filter, lateCrop, command) => {
    const { session, queued, dialog, context } = setUp(10);
    session.setRange(0.2, 0.6);
    const done = saveClip(context);
    if (lateCrop) session.setCrop(lateCrop.x, lateCrop.y, lateCrop.x + lateCrop.w, lateCrop.y + lateCrop.h);
    dialog.answer({ path: "/tmp/c.mkv", filter });
    await done;
    const near = (value: number) => expect.closeTo(value, 9);
    expect(queued).toEqual([expect.objectContaining({ command, input: "/Users/a/Trip.mov", output: "/tmp/c.mkv", start: near(2), duration: near(4), audio: true })]);
    if (command === "vid_to_clip_copy") expect(Object.keys(queued[0]).sort()).toEqual(["audio", "command", "duration", "input", "output", "start"]);
  });

  it("offers only the re-encoding file types over a drawn crop", async () => {
    const { session, queued, dialog, context } = setUp(10);
    session.setCrop(0, 0, 0.5, 0.5);
    const done = saveClip(context);
    expect(dialog.save).toHaveBeenCalledWith({ defaultPath: "Trip", filters: ClipSaveFilters });
    dialog.answer({ path: "/tmp/c.mp4", filter: "MP4 Video, lossless cut (no re-encode)" });
    await done;
    expect(queued[0]).toMatchObject({ command: "vid_to_clip", w: 0.5, h: 0.5 });
  });

  it("opens nothing without a player", async () => {
    const { session, dialog, context } = setUp(10);
    session.player = null;
    await expect(saveClip(context)).rejects.toThrow("Could not find elements");
    expect(dialog.save).not.toHaveBeenCalled();
  });
});

describe("saveImage", () => {
  it("takes the position and the crop when the dialog is answered", async () => {
    const { session, queued, dialog, context } = setUp(10);
    session.player!.currentTime = 3;
    const done = saveImage(context);
    expect(dialog.save).toHaveBeenCalledWith({ defaultPath: "Trip", filters: ImageSaveFilters });
    session.player!.currentTime = 5;
    session.setCrop(0.5, 0.5, 0, 0);
    dialog.answer("/tmp/still.png");
    await done;
    expect(queued).toEqual([
      { command: "vid_to_img", input: "/Users/a/Trip.mov", output: "/tmp/still.png", time: 5, x: 0, y: 0, w: 0.5, h: 0.5 },
    ]);
  });
});

describe("once the video's frames are known", () => {
  // 25 fps with a variable stretch: frames at 0, 0.04, ..., 0.36, then 0.5 and 0.9.
  const frames = [...Array.from({ length: 10 }, (_, i) => i * 0.04), 0.5, 0.9];

  it("a still is the frame on screen, also while playing between frames", async () => {
    const { session, queued, dialog, context } = setUp(1);
    session.setFrames(frames);
    session.togglePlay();
    session.player!.currentTime = 0.7;
    const done = saveImage(context);
    dialog.answer("/tmp/still.png");
    await done;
    expect(queued[0]).toMatchObject({ time: 0.5 });
  });

  it("a clip runs from the frame at the range start to the end of the frame at the range end", async () => {
    const { session, queued, dialog, context } = setUp(1);
    session.setFrames(frames);
    session.setRange(0.05, 0.6);
    const done = saveClip(context);
    dialog.answer("/tmp/c.mp4");
    await done;
    // From the frame at 0.04 to the one at 0.5, which lasts until 0.9.
    expect(queued[0]).toMatchObject({ start: 0.04, duration: expect.closeTo(0.86, 9) });
  });
});

it.each([saveImage, saveClip])("a cancelled dialog queues nothing (%o)", async (action) => {
  const { queued, dialog, context } = setUp(10);
  const done = action(context);
  dialog.answer(null);
  await done;
  expect(queued).toEqual([]);
});

describe("clipAudio", () => {
  it.each([
    ["always", true, true],
    ["never", false, false],
    ["never", true, false],
    ["editor", false, true],
    ["editor", true, false],
  ] as const)("%s, muted %s: sound %s", (saveAudio, muted, expected) => {
    expect(clipAudio(saveAudio, muted)).toBe(expected);
  });
});
