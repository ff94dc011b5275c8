// The timeline's filmstrip and waveform in the real program: each picture on screen is the frame
// FFmpeg decodes at its time, zoomed out (key frames) and zoomed in (between them), and the
// waveform is drawn for a video with sound and left out for one without.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { makeHome } from "./support/app.mjs";
import { click, openEditor, startInEditor, until } from "./support/editor.mjs";
import { realFfmpeg } from "./support/exports.mjs";
import { makeFrameCodedVideo, pictureNumber, screenshot, stillNumber, videoKinds } from "./support/frame-code.mjs";

const phone = videoKinds.find((kind) => kind.file === "phone.mp4");
const silent = videoKinds.find((kind) => kind.file === "h264 30.mp4");
const broadcast = videoKinds.find((kind) => kind.file === "broadcast.ts");

// The number of the frame FFmpeg decodes first from `time` (whole microseconds) on.
function decodedAt(video, time, folder) {
  const still = join(folder, `decoded-${time}.png`);
  const run = spawnSync(realFfmpeg, ["-nostdin", "-loglevel", "error", "-y", "-ss", `${time}us`, "-i", video, "-frames:v", "1", still], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
  return stillNumber(still);
}

// The frame numbers the pictures of the strip show on screen, read from screenshots: a picture
// loaded a moment ago may be drawn a moment later, so they are read again for a while until each
// shows a frame.
async function shownNumbers(app, tiles) {
  const ratio = await app.session.execute("return devicePixelRatio");
  const end = Date.now() + 5000;
  for (;;) {
    const shot = await screenshot(app);
    const numbers = tiles.map(({ box }) => pictureNumber(shot, { left: box.left * ratio, top: box.top * ratio, width: box.width * ratio, height: box.height * ratio }));
    if (numbers.every((number) => number !== null) || Date.now() > end) return numbers;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The strip's pictures wholly in view once they are all loaded: their times and screen boxes.
async function shownTiles(app) {
  let tiles = [];
  await until(async () => {
    tiles = await app.session.execute(`
      const strip = document.querySelector(".trackbarscroll").getBoundingClientRect();
      const all = [...document.querySelectorAll(".filmstrip img")];
      if (all.length === 0 || all.some((tile) => tile.hidden || !tile.complete || tile.naturalWidth === 0)) return [];
      return all.map((tile) => ({ time: Number(tile.dataset.time), box: tile.getBoundingClientRect().toJSON() }))
        .filter(({ box }) => box.left >= strip.left && box.right <= strip.right)
        .sort((a, b) => a.box.left - b.box.left);`);
    return tiles.length > 0;
  }, "the filmstrip's pictures", 60000);
  return tiles;
}

describe("filmstrip and waveform", () => {
  let home, app, video;

  before(async () => {
    home = makeHome();
    video = makeFrameCodedVideo(join(home.videos, phone.file), phone, { seconds: 10 });
    ({ app } = await startInEditor(home, video));
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  // Zoomed out every picture is a key frame inside its tile; zoomed in, most lie between them.
  for (const zoomIns of [0, 4]) {
    it(`shows the frames FFmpeg decodes at its pictures' times, zoomed in ${zoomIns} times`, async () => {
      for (let i = 0; i < zoomIns; ++i) await click(app, 'button[title="Zoom in"]');
      const tiles = await shownTiles(app);
      const checked = [tiles[0], tiles[Math.floor(tiles.length / 2)], tiles.at(-1)];
      const numbers = await shownNumbers(app, checked);
      checked.forEach(({ time }, i) => {
        assert.notEqual(numbers[i], null, `the picture at ${time} us shows a frame`);
        assert.equal(numbers[i], decodedAt(video, time, home.home), `the picture at ${time} us`);
      });
      // Distinct frames along the strip, not one picture repeated.
      assert.ok(new Set(tiles.map((tile) => tile.time)).size > tiles.length / 2);
    });
  }

  // FFmpeg's plain seek gives no sound picture in a transport stream, so the frames are only
  // checked to be whole and in order.
  it("shows whole frames in order for a transport stream", async () => {
    const stream = makeFrameCodedVideo(join(home.videos, broadcast.file), broadcast, { seconds: 6 });
    await openEditor(app, stream);
    const numbers = await shownNumbers(app, await shownTiles(app));
    assert.ok(numbers.every((number) => number !== null), `whole frames: ${numbers}`);
    // Zoomed in, neighbouring pictures may show the same frame.
    assert.ok(numbers.every((number, i) => i === 0 || number >= numbers[i - 1]) && numbers[0] < numbers.at(-1), `in order: ${numbers}`);
  });

  it("draws the waveform of a video with sound and none for one without", async () => {
    const inked = () =>
      app.session.execute(`
        const row = document.querySelector(".waveform");
        if (row.hidden) return null;
        const canvas = row.querySelector("canvas");
        const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let inked = 0;
        for (let i = 3; i < pixels.length; i += 4) inked += pixels[i] > 0;
        return inked / (canvas.width * canvas.height);`);
    await openEditor(app, video);
    await until(async () => (await inked()) > 0.1, "the waveform");

    const quiet = makeFrameCodedVideo(join(home.videos, silent.file), silent, { seconds: 3 });
    await openEditor(app, quiet);
    await shownTiles(app);
    await until(async () => (await inked()) === null, "no waveform");
  });
});
