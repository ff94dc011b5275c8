// The first filmstrip of a 2-hour video: from opening it in the editor to its metadata (the
// video is open), to every visible picture of the strip shown, and to its waveform drawn.
//
// The 720p H.264 video with sound (key frame every 2 s, B-frames) is made once as 10 minutes and
// copied twelve times over into one file, kept between runs in the benchmark cache.
//
// Usage: node bench/filmstrip.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, linkSync, mkdirSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { homedir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { until } from "../e2e/support/editor.mjs";
import { startBench } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");
const cache = join(process.env.XDG_CACHE_HOME ?? join(homedir(), ".cache"), "snibo-bench");
const longVideo = join(cache, "two-hours-720p.mp4");

function ffmpeg(args) {
  const run = spawnSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", ...args], { stdio: ["ignore", "ignore", "inherit"] });
  if (run.status !== 0) throw new Error("bench: ffmpeg failed");
}

if (!existsSync(longVideo)) {
  console.error(`bench: making a 2-hour 720p fixture in ${cache}`);
  mkdirSync(cache, { recursive: true });
  const part = join(cache, "ten-minutes-720p.mp4");
  ffmpeg(["-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=600", "-f", "lavfi", "-i", "sine=frequency=440:duration=600",
    "-c:v", "libx264", "-preset", "veryfast", "-crf", "30", "-bf", "3", "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", part]);
  const list = join(cache, "twelve.txt");
  writeFileSync(list, Array(12).fill(`file '${part}'\n`).join(""));
  ffmpeg(["-f", "concat", "-safe", "0", "-i", list, "-c", "copy", longVideo + ".part.mp4"]);
  renameSync(longVideo + ".part.mp4", longVideo);
  rmSync(part);
  rmSync(list);
}

const bench = await startBench();
let app;
try {
  // Inside the videos folder, where the program may read it: linked when the cache is on the
  // same file system, copied when not.
  const video = join(bench.videos, "two hours.mp4");
  try {
    linkSync(longVideo, video);
  } catch {
    copyFileSync(longVideo, video);
  }
  app = await bench.launch(snibo);
  await until(() => app.session.execute("return document.querySelector('.sidebar') !== null"), "the frame", 30000);
  // The page notes each moment itself, so that the polling's own delay is left out.
  const times = await app.session.executeAsync(
    `return await new Promise((done) => {
     const start = performance.now();
     const marks = {};
     history.pushState(null, "", "/edit?v=" + encodeURIComponent(args[0]));
     dispatchEvent(new PopStateEvent("popstate"));
     const look = () => {
       const video = document.querySelector(".editor video");
       const tiles = [...document.querySelectorAll(".filmstrip img")];
       const waveform = document.querySelector(".waveform");
       if (!marks.metadata && video?.readyState >= 1) marks.metadata = performance.now() - start;
       if (!marks.strip && tiles.length > 0 && tiles.every((tile) => !tile.hidden && tile.complete && tile.naturalWidth > 0))
         marks.strip = performance.now() - start;
       if (!marks.waveform && waveform && !waveform.hidden) marks.waveform = performance.now() - start;
       if (marks.metadata && marks.strip && marks.waveform) done({ ...marks, tiles: tiles.length });
       else if (performance.now() - start > 110000) done({ ...marks, tiles: tiles.length });
       else requestAnimationFrame(look);
     };
     look();
     });`,
    [video],
  );
  const ms = (value) => (value === undefined ? "not within 110 s" : `${value.toFixed(0)} ms`);
  console.log("first filmstrip of a 2-hour 1280x720 H.264 video with sound, from opening it in the editor:");
  console.log(`  the video's metadata (open):       ${ms(times.metadata)}`);
  console.log(`  all ${times.tiles} visible pictures shown:   ${ms(times.strip)}`);
  console.log(`  the waveform drawn:                ${ms(times.waveform)}`);
} finally {
  if (app) await bench.close(app);
  await bench.stop();
}
