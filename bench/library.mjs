// The library of 10,000 files in nested folders: from pressing the refresh button to the first
// page of tiles drawn, against listing and stating the same tree in plain C++
// (bench/list_and_stat.cpp); the program's memory with a full page shown against its memory at
// start; and the time until every thumbnail of the first page is shown, with an empty
// thumbnail cache and with a warm one.
//
// Method: the files are empty (listing and status need no real media) under the standard video
// folder, 10 x 10 folders of 100 files, nine in ten with a video extension, except the 30 newest,
// which are small real videos and fill the first page (newest first). Memory at start is that of
// the program started on an empty video folder, 5 s after its page is ready. Then the program
// starts at the library, which scans once by itself and asks for the first page's thumbnails:
// the time from the first tiles to the last of their pictures is the empty cache's figure. That
// scan also warms the file system's caches just as the C++ program's own warm-up run does. Each
// timed round presses the refresh button from a page script and ends at the first animation
// frame after the spinner is gone and the grid holds its tiles, all measured by the page's own
// clock. Memory is PSS (and USS) summed over the program and its descendants, 1 s after the
// first scan with its page and thumbnails drawn, and again 1 s after the last round. Last, the
// program starts again on the now warm cache for the second thumbnail figure. Medians of the
// rounds.
//
// Usage: node bench/library.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { median, sleep, startBench, treeMemory, waitFor } from "./harness.mjs";

const ROUNDS = 7;
const FILES = 10000;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

const work = mkdtempSync(join(tmpdir(), "snibo-bench-library-"));
const baseline = join(work, "list_and_stat");
const compiled = spawnSync("c++", ["-O2", "-std=c++20", "-o", baseline, join(here, "list_and_stat.cpp")], { stdio: "inherit" });
if (compiled.status !== 0) throw new Error("bench: cannot build the C++ baseline");

const PAGE = 30;
const bench = await startBench();
const videos = join(bench.home, "Videos");
mkdirSync(join(bench.home, ".config"), { recursive: true });
writeFileSync(join(bench.home, ".config/user-dirs.dirs"), `XDG_VIDEOS_DIR="$HOME/Videos"\n`);

// The program's memory at start, on an empty video folder.
const idle = await bench.launch(snibo);
await waitFor(() => idle.session.execute("return document.querySelector('.library-count') !== null"), "the library");
await sleep(5000);
const startMemory = treeMemory(idle.pid);
await bench.close(idle);

const sample = join(work, "sample.mp4");
const madeSample = spawnSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=3",
  "-c:v", "libx264", "-bf", "2", "-g", "30", "-pix_fmt", "yuv420p", sample], { stdio: "inherit" });
if (madeSample.status !== 0) throw new Error("bench: cannot make the sample video");
let expected = 0;
for (let file = 0; file < FILES; ++file) {
  const folder = join(videos, `year ${Math.floor(file / 1000)}`, `event ${Math.floor(file / 100) % 10}`);
  if (file % 100 === 0) mkdirSync(folder, { recursive: true });
  const extension = ["mp4", "webm", "mp4", "MP4", "webm", "mp4", "mp4", "webm", "mp4", "txt"][file % 10];
  if (extension !== "txt") expected++;
  const path = join(folder, `clip ${String(file).padStart(5, "0")}.${extension}`);
  // The first page (newest first) is real videos; the rest are older and empty.
  if (file % 10 === 0 && file / 10 < PAGE) {
    copyFileSync(sample, path);
    utimesSync(path, 1_700_000_000 + file, 1_700_000_000 + file);
  } else {
    writeFileSync(path, "");
    utimesSync(path, 1_600_000_000, 1_600_000_000);
  }
}

const direct = spawnSync(baseline, [videos, String(ROUNDS)], { encoding: "utf8" });
if (direct.status !== 0) throw new Error("bench: the C++ baseline failed");
const [directFound, directMs, directMb] = direct.stdout.trim().split(" ").map(Number);
if (directFound !== expected) throw new Error(`bench: the C++ baseline found ${directFound} files, not ${expected}`);

const countText = `${expected} /\u00a0${expected}`;
const drawn = `
  const done = () => !document.querySelector(".spinner") && document.querySelectorAll(".library-grid .video-tile").length > 0;
  while (!done()) await new Promise((resolve) => requestAnimationFrame(resolve));
  // The frame that shows the tiles is painted once the next one starts.
  await new Promise((resolve) => requestAnimationFrame(resolve));`;

// From the first tiles of the page to the last of their pictures, on the page's clock.
const thumbnailsShown = `
  while (document.querySelectorAll(".library-grid .video-tile").length < ${PAGE}) await new Promise((resolve) => setTimeout(resolve, 5));
  const start = performance.now();
  const shown = () => [...document.querySelectorAll(".library-grid .video-tile-preview")].filter((picture) => picture.naturalWidth > 0).length;
  while (shown() < ${PAGE}) await new Promise((resolve) => requestAnimationFrame(resolve));
  return performance.now() - start;`;

const rounds = [];
let memory, shownMemory, coldThumbnailsMs, warmThumbnailsMs;
const app = await bench.launch(snibo);
try {
  coldThumbnailsMs = await app.session.executeAsync(thumbnailsShown);
  await waitFor(() => app.session.execute("return document.querySelector('.library-count')?.textContent === arguments[0]", [countText]), "the first scan", 120000);
  await sleep(1000);
  shownMemory = treeMemory(app.pid);
  for (let round = 0; round < ROUNDS; ++round) {
    rounds.push(
      await app.session.executeAsync(`
        const start = performance.now();
        document.querySelector('button[title="Refresh videos"]').click();
        // The spinner replaces the grid when the scan starts.
        while (!document.querySelector(".spinner")) await new Promise((resolve) => setTimeout(resolve));
        ${drawn}
        if (document.querySelector(".library-count").textContent !== args[0]) throw new Error("the scan found another count");
        return performance.now() - start;`, [countText]),
    );
  }
  await sleep(1000);
  memory = treeMemory(app.pid);
} finally {
  await bench.close(app);
}
try {
  const again = await bench.launch(snibo);
  try {
    warmThumbnailsMs = await again.session.executeAsync(thumbnailsShown);
  } finally {
    await bench.close(again);
  }
} finally {
  await bench.stop();
  rmSync(work, { recursive: true, force: true });
}

console.error(JSON.stringify({ rounds, directMs, directMb, startMemory, shownMemory, memory, coldThumbnailsMs, warmThumbnailsMs }));
const memoryText = (what, { pss, uss }) =>
  `PSS sum ${pss.toFixed(1)} MB, ratio ${(pss / startMemory.pss).toFixed(2)}; private (USS) ${uss.toFixed(1)} MB, ratio ${(uss / startMemory.uss).toFixed(2)} ${what}`;
const sniboMs = median(rounds);
console.log(`library scan of ${expected} videos in ${FILES} files, median of ${ROUNDS} runs each:`);
console.log(`  refresh to first page drawn    snibo ${sniboMs.toFixed(0)} ms, plain C++ list and stat ${directMs.toFixed(1)} ms, ratio ${(sniboMs / directMs).toFixed(1)}`);
console.log(`  memory at start                PSS sum ${startMemory.pss.toFixed(1)} MB, private (USS) ${startMemory.uss.toFixed(1)} MB; plain C++ peak RSS ${directMb.toFixed(1)} MB`);
console.log(`  with the first page shown      ${memoryText("(after the first scan, its thumbnails drawn)", shownMemory)}`);
console.log(`  after the refreshes            ${memoryText(`(after ${ROUNDS} more scans)`, memory)}`);
console.log(`  first page's ${PAGE} thumbnails     empty cache ${coldThumbnailsMs.toFixed(0)} ms, warm cache ${warmThumbnailsMs.toFixed(0)} ms (from the tiles to their last picture)`);
