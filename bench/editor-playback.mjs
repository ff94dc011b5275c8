// The editor's time read-out during playback of a 1080p60 H.264 video in the program: the share
// of presented frames for which the read-out showed that frame's time, and the main-thread time
// the page spends on each frame.
//
// Method: before the editor opens, the page's requestVideoFrameCallback is wrapped so that every
// frame callback the editor registers is timed: its script alone, and its script plus the style
// and layout work it leaves (forced right after it; the view would otherwise do it in the same
// rendering update). Painting is not included. The view's clock rounds performance.now() to
// whole milliseconds, so these are given as means over all frames (the rounding averages out)
// and a p95. A frame callback of the benchmark's own, registered after the editor's and so run
// after it in each rendering update, compares the read-out with the frame's media time and
// counts presented frames by the player's presentedFrames counter, so a frame shown without any
// callback counts as not updated.
//
// A frame callback runs once per rendering update of the view, so the view's rate of rendering
// updates bounds how many frames any read-out can follow. To tell the page's share of that rate
// from the view's own, the editor is measured in turns with its frame callbacks skipped (nothing
// on the page changes per frame) and skipped with a single 1px element changed per frame instead.
//
// Usage: node bench/editor-playback.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { click, openEditor, until } from "../e2e/support/editor.mjs";
import { median, sleep, startBench } from "./harness.mjs";

const ROUNDS = 3;
const TURN_MS = 3000;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

// Wraps the page's frame callbacks (timed, or skipped while __benchSkipPage is set) and keeps a
// 1px element that changes on every frame while __benchDot is set.
const instrument = `
  const request = HTMLVideoElement.prototype.requestVideoFrameCallback;
  window.__benchRequestFrame = request;
  HTMLVideoElement.prototype.requestVideoFrameCallback = function (callback) {
    const video = this;
    const timed = (now, frame) => {
      if (window.__benchSkipPage) return void request.call(video, timed);
      const start = performance.now();
      callback(now, frame);
      const scripted = performance.now();
      void document.body.offsetWidth;
      window.__pageFrameWork.push([scripted - start, performance.now() - start]);
    };
    return request.call(this, timed);
  };
  window.__pageFrameWork = [];`;

const startDot = `
  const video = document.querySelector(".editor video");
  const dot = document.createElement("div");
  dot.style.cssText = "position:fixed;left:50%;top:50%;width:1px;height:1px;z-index:5";
  document.body.append(dot);
  let on = false;
  const tick = () => {
    if (window.__benchDot) dot.style.background = (on = !on) ? "red" : "blue";
    window.__benchRequestFrame.call(video, tick);
  };
  window.__benchRequestFrame.call(video, tick);`;

// Follows the editor's video for a turn through a frame callback of the benchmark's own.
const observe = `
  const [ms] = args;
  const video = document.querySelector(".editor video");
  const readout = document.querySelector(".time > span");
  const pad = (value, width) => String(value).padStart(width, "0");
  const formatTime = (seconds) => {
    const total = Math.round(seconds * 1000);
    const h = Math.floor(total / 3600000);
    return (h > 0 ? h + ":" : "") + pad(Math.floor(total / 60000) % 60, 2) + ":" +
      pad(Math.floor(total / 1000) % 60, 2) + "." + pad(total % 1000, 3);
  };
  const dropped = () => video.getVideoPlaybackQuality().droppedVideoFrames;
  const seen = { callbacks: 0, matched: 0, first: null, last: null, droppedBefore: dropped(), startMs: performance.now() };
  window.__pageFrameWork = [];
  await new Promise((resolve) => {
    const follow = (now, frame) => {
      seen.first ??= frame.presentedFrames;
      seen.last = frame.presentedFrames;
      seen.callbacks += 1;
      if (readout.textContent === formatTime(frame.mediaTime)) seen.matched += 1;
      if (performance.now() - seen.startMs < ms) window.__benchRequestFrame.call(video, follow);
      else resolve();
    };
    window.__benchRequestFrame.call(video, follow);
  });
  return {
    presented: seen.last - seen.first + 1,
    callbacks: seen.callbacks,
    matched: seen.matched,
    seconds: (performance.now() - seen.startMs) / 1000,
    dropped: dropped() - seen.droppedBefore,
    work: window.__pageFrameWork,
  };`;

const turns = [
  ["editor", { skip: false, dot: false }],
  ["editor, frame callbacks skipped", { skip: true, dot: false }],
  ["skipped, 1px change per frame", { skip: true, dot: true }],
];

const bench = await startBench();
let app;
try {
  console.error("bench: making a 1080p60 H.264 video");
  const video = join(bench.videos, "playback 1080p60.mp4");
  const made = spawnSync("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=60:duration=20",
    "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", video,
  ], { stdio: ["ignore", "ignore", "inherit"] });
  if (made.status !== 0) throw new Error("bench: ffmpeg failed");

  app = await bench.launch(snibo);
  await until(() => app.session.execute("return document.querySelector('.sidebar') !== null"), "the frame", 30000);
  await app.session.execute(instrument);
  await openEditor(app, video);
  await click(app, '.buttons [title="Play"]');
  await until(() => app.session.execute("return !document.querySelector('.editor video').paused"), "playback");
  await app.session.execute(startDot);
  await sleep(1000);

  const results = Object.fromEntries(turns.map(([name]) => [name, []]));
  for (let round = 0; round < ROUNDS; ++round) {
    for (const [name, { skip, dot }] of turns) {
      await app.session.execute("window.__benchSkipPage = arguments[0]; window.__benchDot = arguments[1];", [skip, dot]);
      await sleep(300);
      results[name].push(await app.session.executeAsync(observe, [TURN_MS]));
    }
  }

  const editor = results.editor;
  const total = (key) => editor.reduce((sum, turn) => sum + turn[key], 0);
  const seconds = total("seconds");
  const work = editor.flatMap((turn) => turn.work);
  const percent = (part, whole) => `${((100 * part) / whole).toFixed(1)} %`;
  const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
  const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
  const times = (values) => `mean ${mean(values).toFixed(2)} ms, p95 ${p95(values).toFixed(0)} ms`;

  console.log(`editor playback, H.264 1920x1080 at 60 frames per second, ${ROUNDS} turns of ${TURN_MS / 1000} s each:`);
  console.log(
    `  frames presented: ${(total("presented") / seconds).toFixed(1)} per second, ${total("dropped")} dropped by the player`,
  );
  console.log(
    `  read-out showing the presented frame's time: ${percent(total("matched"), total("presented"))} of presented frames ` +
      `(target 100 %), ${percent(total("matched"), total("callbacks"))} of frame callbacks`,
  );
  console.log(`  page's main-thread time per frame, script:                   ${times(work.map(([script]) => script))}`);
  console.log(`  page's main-thread time per frame, script, style and layout: ${times(work.map(([, all]) => all))}`);
  console.log("  rendering updates with a new frame (frame callbacks) per second, median of the turns:");
  for (const [name] of turns) {
    const rates = results[name].map((turn) => turn.callbacks / turn.seconds);
    console.log(`    ${name.padEnd(34)} ${median(rates).toFixed(1)} (${rates.map((rate) => rate.toFixed(0)).join(", ")})`);
  }
} finally {
  if (app) await bench.close(app);
  await bench.stop();
}
