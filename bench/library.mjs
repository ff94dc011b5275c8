// The library scan of 10,000 small files in nested folders: from pressing the refresh button to
// the first page of tiles drawn, and the memory of the program afterwards, against listing and
// stating the same tree in plain C++ (bench/list_and_stat.cpp).
//
// Method: the files are empty (listing and status need no real media) under the standard video
// folder, 10 x 10 folders of 100 files, nine in ten with a video extension. The program starts at
// the library, which scans once by itself; that scan is not timed, but warms the file system's
// caches just as the C++ program's own warm-up run does. Each timed round presses the refresh
// button from a page script and ends at the first animation frame after the spinner is gone and
// the grid holds its tiles, all measured by the page's own clock. Memory is PSS (and RSS) summed
// over the program and its descendants, 1 s after the last round. Medians of the rounds.
//
// Usage: node bench/library.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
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

const bench = await startBench();
const videos = join(bench.home, "Videos");
mkdirSync(join(bench.home, ".config"), { recursive: true });
writeFileSync(join(bench.home, ".config/user-dirs.dirs"), `XDG_VIDEOS_DIR="$HOME/Videos"\n`);
let expected = 0;
for (let file = 0; file < FILES; ++file) {
  const folder = join(videos, `year ${Math.floor(file / 1000)}`, `event ${Math.floor(file / 100) % 10}`);
  if (file % 100 === 0) mkdirSync(folder, { recursive: true });
  const extension = ["mp4", "webm", "mp4", "MP4", "webm", "mp4", "mp4", "webm", "mp4", "txt"][file % 10];
  if (extension !== "txt") expected++;
  writeFileSync(join(folder, `clip ${String(file).padStart(5, "0")}.${extension}`), "");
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

const rounds = [];
let memory;
const app = await bench.launch(snibo);
try {
  await waitFor(() => app.session.execute("return document.querySelector('.library-count')?.textContent === arguments[0]", [countText]), "the first scan", 120000);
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
  await bench.stop();
  rmSync(work, { recursive: true, force: true });
}

console.error(JSON.stringify({ rounds, directMs, directMb, memory }));
const sniboMs = median(rounds);
console.log(`library scan of ${expected} videos in ${FILES} files, median of ${ROUNDS} runs each:`);
console.log(`  refresh to first page drawn    snibo ${sniboMs.toFixed(0)} ms, plain C++ list and stat ${directMs.toFixed(1)} ms, ratio ${(sniboMs / directMs).toFixed(1)}`);
console.log(
  `  memory afterwards              snibo PSS sum ${memory.pss.toFixed(1)} MB (RSS sum ${memory.rss.toFixed(1)} MB), ` +
    `plain C++ peak RSS ${directMb.toFixed(1)} MB`,
);
