// The paused editor's exact picture: on a 1080p H.264 video with a key frame every 2 s, the time
// from a key press that seeks (Shift+arrow, a tenth of the video: 5.7 s, so that the seeks land
// at different depths into a group of pictures) to FFmpeg's picture of the new frame on screen,
// and from a "." press to the next frame's picture.
//
// Method: the page notes the time of each key press (the event's own time stamp) and, through a
// mutation observer, the moment the exact picture of a frame is revealed (decoded, in place);
// the next paint follows within one rendering update. Each "." is pressed a second after the
// picture before it was shown, so the frames around it have had time to be decoded ahead.
//
// Usage: node bench/exact-frame.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { openEditor, until } from "../e2e/support/editor.mjs";
import { Key, pressKeys } from "../e2e/support/exports.mjs";
import { median, sleep, startBench } from "./harness.mjs";

const SEEKS = 6;
const STEPS = 8;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

const observe = `
  window.__exact = { presses: [], shown: [] };
  addEventListener("keydown", (event) => window.__exact.presses.push(event.timeStamp), true);
  const image = document.querySelector(".exact-frame");
  new MutationObserver(() => {
    if (!image.hidden && image.dataset.frame) window.__exact.shown.push([performance.now(), Number(image.dataset.frame)]);
  }).observe(image, { attributes: true, attributeFilter: ["hidden", "data-frame"] });`;

// Presses the keys and waits for the exact picture of a frame other than `before`; returns the
// milliseconds from the press to its reveal and the frame shown.
async function timeToPicture(app, keys) {
  const before = await app.session.execute("return window.__exact.shown.length");
  await pressKeys(app, ...keys);
  await until(() => app.session.execute("return window.__exact.shown.length > arguments[0]", [before]), "the exact picture", 30000);
  return app.session.execute(`
    const { presses, shown } = window.__exact;
    const [at, frame] = shown[shown.length - 1];
    return { ms: at - presses[presses.length - 1], frame };`);
}

const bench = await startBench();
let app;
try {
  console.error("bench: making a 1080p H.264 video with a key frame every 2 s");
  const video = join(bench.videos, "exact 1080p.mp4");
  const made = spawnSync("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=57",
    "-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "60", "-keyint_min", "60", "-sc_threshold", "0",
    "-pix_fmt", "yuv420p", video,
  ], { stdio: ["ignore", "ignore", "inherit"] });
  if (made.status !== 0) throw new Error("bench: ffmpeg failed");

  app = await bench.launch(snibo);
  await until(() => app.session.execute("return document.querySelector('.sidebar') !== null"), "the frame", 30000);
  await openEditor(app, video);
  await until(() => app.session.execute("return document.querySelector('.exact-frame[data-frame]') !== null"), "the first exact picture", 60000);
  await app.session.execute(observe);

  const seeks = [];
  for (let seek = 0; seek < SEEKS; ++seek) {
    seeks.push((await timeToPicture(app, [Key.Shift, "\uE014"])).ms);
    await sleep(1500);
  }
  const steps = [];
  for (let step = 0; step < STEPS; ++step) {
    steps.push((await timeToPicture(app, ["."])).ms);
    await sleep(1000);
  }
  const list = (values) => values.map((value) => value.toFixed(0)).join(", ");
  console.log("exact picture while paused, H.264 1920x1080 at 30 fps, a key frame every 2 s:");
  console.log(`  seek (a tenth of the video) to its exact picture: median ${median(seeks).toFixed(0)} ms (target 300 ms; ${list(seeks)})`);
  console.log(`  "." to the next frame's exact picture:            median ${median(steps).toFixed(0)} ms (target 50 ms; ${list(steps)})`);
} finally {
  if (app) await bench.close(app);
  await bench.stop();
}
