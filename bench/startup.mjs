// Start-up of snibo against a minimal WebKitGTK window (bench/minimal_webview.c) showing a small
// static page: time to the first paint, and memory once painted.
//
// Method, the same for both programs: WebKitWebDriver starts each one with --automation through
// a wrapper that records the wall-clock time just before it execs the program. The end is the
// page's own first-contentful-paint entry (performance.timeOrigin + its startTime, also wall
// clock), read afterwards through WebDriver, so nothing polls the page while it starts. Memory is
// PSS (and RSS) summed over the program and its descendants (the WebKit web and network
// processes), taken 1 s after that paint so late work after the first frame is counted alike.
// PSS also shares libraries out with other programs on the machine that map them (another
// WebKit program lowers it); RSS does not, but counts a library once per process.
// The test build stands in for the release program, from which it differs only by its test hooks.
// Runs alternate between the programs after one unmeasured warm-up of each; medians are printed.
//
// Usage: node bench/startup.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { median, sleep, startBench, treeMemory } from "./harness.mjs";

const ROUNDS = 7;
const SETTLE_MS = 1000;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

const work = mkdtempSync(join(tmpdir(), "snibo-bench-startup-"));
const minimal = join(work, "minimal_webview");
const flags = spawnSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], { encoding: "utf8" }).stdout.trim().split(/\s+/);
const compiled = spawnSync("cc", ["-O2", "-o", minimal, join(here, "minimal_webview.c"), ...flags], { stdio: "inherit" });
if (compiled.status !== 0) throw new Error("bench: cannot build the minimal web view");

const bench = await startBench();

async function measure(program) {
  const app = await bench.launch(program);
  try {
    const paintedMs = await app.session.executeAsync(`
      const entry = await new Promise((resolve) => new PerformanceObserver((list, observer) => {
        const found = list.getEntriesByName("first-contentful-paint")[0];
        if (found) { observer.disconnect(); resolve(found); }
      }).observe({ type: "paint", buffered: true }));
      return performance.timeOrigin + entry.startTime;`);
    await sleep(Math.max(0, paintedMs + SETTLE_MS - Date.now()));
    const { pss, rss } = treeMemory(app.pid);
    return { startupMs: paintedMs - app.startedMs, pss, rss };
  } finally {
    await bench.close(app);
    // The ended program's WebKit processes may still be going away; let them not share the CPU.
    await sleep(1000);
  }
}

const results = { snibo: [], minimal: [] };
try {
  await measure(snibo);
  await measure(minimal);
  for (let round = 0; round < ROUNDS; ++round) {
    results.snibo.push(await measure(snibo));
    results.minimal.push(await measure(minimal));
  }
} finally {
  await bench.stop();
  rmSync(work, { recursive: true, force: true });
}

const figure = (name, key) => median(results[name].map((result) => result[key]));
const ratio = (key) => (figure("snibo", key) / figure("minimal", key)).toFixed(2);
const line = (label, key, unit, digits, target = "") =>
  console.log(
    `${label.padEnd(30)} snibo ${figure("snibo", key).toFixed(digits)} ${unit}, minimal web view ` +
      `${figure("minimal", key).toFixed(digits)} ${unit}, ratio ${ratio(key)}${target}`,
  );

console.log(`start-up, median of ${ROUNDS} runs each:`);
line("  start to first paint", "startupMs", "ms", 0, " (target at most 1.30)");
line("  memory once painted, PSS sum", "pss", "MB", 1, " (target at most 1.30)");
line("  memory once painted, RSS sum", "rss", "MB", 1);
