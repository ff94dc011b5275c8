// The editor in the real program: playing, stepping, marking a range, cropping and saving a
// still and a clip through the native save dialog, down to the files the export queue writes.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { makeHome, makeVideo } from "./support/app.mjs";
import { box, click, drag, editorState, pointIn, press, startInEditor, until } from "./support/editor.mjs";

// The player reports the media time of frames of a video with B-frames up to two frames late
// or early against its position, so read-outs are compared within that.
const readoutSlack = 2 / 30 + 0.002;
// The test video's frames are 1/30 s apart.
const sourceFrame = 1 / 30;

function seconds(text) {
  const [minutes, rest] = text.split(":");
  return Number(minutes) * 60 + Number(rest);
}

function probe(path) {
  const result = spawnSync(
    "ffprobe",
    ["-v", "error", "-show_entries", "stream=codec_type,width,height:format=duration", "-of", "json", path],
    { encoding: "utf8" },
  );
  const { streams, format } = JSON.parse(result.stdout);
  const video = streams.find((stream) => stream.codec_type === "video");
  return { width: video.width, height: video.height, duration: Number(format.duration), types: streams.map((s) => s.codec_type) };
}

// The box the picture is drawn in: its own shape, as large as fits the picture area, centred.
async function pictureBox(app) {
  const area = await box(app, ".videocontainer");
  const [width, height] = await app.session.execute(`const v = document.querySelector(".editor video"); return [v.videoWidth, v.videoHeight];`);
  const scale = Math.min(area.width / width, area.height / height);
  return { left: area.left + (area.width - width * scale) / 2, top: area.top + (area.height - height * scale) / 2, width: width * scale, height: height * scale };
}

describe("clip editor", () => {
  let home, app, video, saveDialogs;
  const outputs = {};

  const filterNames = (entry) => entry.options.filters.map((filter) => filter.name);

  before(async () => {
    home = makeHome();
    video = makeVideo(join(home.videos, "beach day.mp4"), { seconds: 4, size: "320x240" });
    outputs.still = join(home.home, "still.png");
    outputs.clip = join(home.home, "clip.mp4");
    ({ app, saveDialogs } = await startInEditor(home, video));
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("opens paused at the start with the duration and the video's name in the title", async () => {
    const state = await until(async () => {
      const current = await editorState(app);
      return current.total === "00:04.000" && current;
    }, "the duration");
    assert.equal(state.paused, true);
    assert.equal(state.playTitle, "Play");
    assert.deepEqual(state.range, { start: 0, width: 1 });
    assert.equal(state.zoom, "100%");
    assert.equal((await app.shell("window.state")).ok.title, "snibo | edit | beach day");
  });

  it("plays with the read-out following the frames, and pauses", async () => {
    await click(app, '.buttons [title="Play"]');
    const seen = new Set();
    await until(async () => {
      seen.add((await editorState(app)).current);
      return seen.size >= 5;
    }, "the read-out to move");
    await click(app, '.buttons [title="Pause"]');
    const paused = await until(async () => {
      const state = await editorState(app);
      return state.paused && state;
    }, "the pause");
    assert.equal(paused.playTitle, "Play");
    assert.ok(paused.time > 0);
  });

  it("steps by the video's own frames and jumps to the ends with wrap", async () => {
    await until(() => app.session.execute("return document.querySelector('.exact-frame[data-frame]') !== null"), "the video's frames");
    await press(app, "Ctrl+ArrowLeft");
    let state = await editorState(app);
    assert.equal(state.time, 0);
    await press(app, ".", ".", ".");
    state = await editorState(app);
    assert.ok(Math.abs(state.time - 3 * sourceFrame) < 1e-6, `at ${state.time}`);
    assert.ok(Math.abs(seconds(state.current) - state.time) <= readoutSlack, `read-out ${state.current} at ${state.time}`);
    await press(app, ",", ",", ",");
    assert.ok((await editorState(app)).time < 1e-6);
    // From the first frame a step back wraps to the last frame; from there one forward wraps to 0.
    await press(app, "ArrowLeft");
    assert.ok(Math.abs((await editorState(app)).time - (4 - sourceFrame)) < 1e-6);
    await press(app, "ArrowRight");
    assert.equal((await editorState(app)).time, 0);
  });

  it("marks the clip range with the handles and jumps to its edges with the keys", async () => {
    const bar = await box(app, ".progress");
    const start = await box(app, ".clip-handle.start");
    // The handles stick out over the timeline's ends; they are pressed on their visible half.
    const startGrip = { x: Math.round(start.left + start.width / 2 + 6), y: Math.round(start.top + start.height / 2) };
    await drag(app, [startGrip, pointIn(bar, 0.1), pointIn(bar, 0.25)]);
    const end = await box(app, ".clip-handle.end");
    const endGrip = { x: Math.round(end.left + end.width / 2 - 6), y: Math.round(end.top + end.height / 2) };
    await drag(app, [endGrip, pointIn(bar, 0.9), pointIn(bar, 0.75)]);

    const state = await editorState(app);
    assert.ok(Math.abs(state.range.start - 0.25) < 0.005, `start ${state.range.start}`);
    assert.ok(Math.abs(state.range.start + state.range.width - 0.75) < 0.005, `end ${state.range.start + state.range.width}`);
    // Dragging a handle shows the frame under it.
    assert.ok(Math.abs(state.time - 3) < 0.03, `at ${state.time}`);

    await press(app, "[");
    assert.ok(Math.abs((await editorState(app)).time - state.range.start * 4) < 1e-6);
    await press(app, "]");
    assert.ok(Math.abs((await editorState(app)).time - (state.range.start + state.range.width) * 4) < 1e-6);
  });

  it("loops the preview inside the range", async () => {
    await press(app, "Shift+Space");
    const times = [];
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      times.push((await editorState(app)).time);
      await new Promise((r) => setTimeout(r, 50));
    }
    await press(app, "Shift+Space");
    const state = await editorState(app);
    assert.equal(state.paused, true);
    assert.equal(state.playTitle, "Play");
    assert.ok(times.every((time) => time > 1 - 0.1 && time < 3 + 0.15), `positions ${times.join(" ")}`);
    assert.ok(times.some((time, index) => index > 0 && time < times[index - 1]), "the preview never looped");
  });

  it("draws a crop by dragging over the picture and saves a still of it", async () => {
    const picture = await pictureBox(app);
    const from = pointIn(picture, 0.25, 0.25);
    const to = pointIn(picture, 0.75, 0.75);
    await drag(app, [from, pointIn(picture, 0.5, 0.5), to]);
    const state = await editorState(app);
    assert.ok(state.crop, "no crop drawn");
    assert.equal(state.paused, true, "a drag is not a click");

    await press(app, "[");
    app.answerNextDialog(outputs.still);
    await click(app, '.save [title="Save image"]');
    await until(() => existsSync(outputs.still) && probe(outputs.still).width > 0, "the still", 30000);
    const [dialog] = saveDialogs();
    assert.equal(dialog.options.defaultPath, "beach day");
    assert.deepEqual(filterNames(dialog), ["PNG Image", "WebP Image", "JPEG Image", "GIF Image", "All files"]);
    const still = probe(outputs.still);
    const expected = { width: ((to.x - from.x) / picture.width) * 320, height: ((to.y - from.y) / picture.height) * 240 };
    assert.ok(Math.abs(still.width - expected.width) <= 2, `still ${still.width} wide, expected ${expected.width}`);
    assert.ok(Math.abs(still.height - expected.height) <= 2, `still ${still.height} high, expected ${expected.height}`);
  });

  it("saves the clip of the range, cropped and with sound, on Ctrl+S", async () => {
    app.answerNextDialog(outputs.clip);
    await press(app, "Ctrl+s");
    await until(() => app.session.execute("return document.querySelector('.sidebar-badge') === null"), "the queue to empty", 60000);
    assert.ok(existsSync(outputs.clip));
    const dialog = saveDialogs()[1];
    assert.equal(dialog.options.defaultPath, "beach day");
    assert.deepEqual(filterNames(dialog), ["MP4 Video", "WebM Video", "Animated GIF", "MP3 Audio", 'PNG Sequence (include "%d" in file name)', "All files"]);
    const clip = probe(outputs.clip);
    assert.ok(Math.abs(clip.duration - 2) < 0.15, `clip of ${clip.duration} s`);
    assert.ok(Math.abs(clip.width - 160) <= 2 && Math.abs(clip.height - 120) <= 2, `clip ${clip.width}x${clip.height}`);
    assert.deepEqual(clip.types.sort(), ["audio", "video"]);
  });

  it("removes the crop with a click on the tint and queues nothing for a cancelled dialog", async () => {
    const picture = await pictureBox(app);
    await drag(app, [pointIn(picture, 0.05, 0.05), pointIn(picture, 0.05, 0.05)]);
    const state = await editorState(app);
    assert.match(state.crop, /0px 0px, 100% 0px, 100% 100%, 0px 100%, 0px 0px, 0% 0%, 100% 0%, 100% 100%, 0% 100%/);
    assert.equal(state.paused, true, "the tint's click does not play");

    app.answerNextDialog(null);
    await click(app, '.save [title="Save clip"]');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await app.session.execute("return document.querySelector('.sidebar-badge')"), null);
  });

  it("covers the controls when the file cannot be loaded", async () => {
    const outside = makeVideo(join(home.home, "elsewhere", "outside.mp4"), { seconds: 1 });
    await app.session.execute(
      `history.pushState(null, "", "/edit?v=" + encodeURIComponent(arguments[0])); dispatchEvent(new PopStateEvent("popstate"));`,
      [outside],
    );
    const text = await until(() => app.session.execute("return document.querySelector('.no-source')?.textContent"), "the no-source panel");
    assert.equal(text, "no video source :(");
  });
});
