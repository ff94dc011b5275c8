// Start-up of snibo against a minimal WebKitGTK window (bench/minimal_webview.c) and against
// Chromium in app mode, both showing the same small static page: time to the page's pixels on
// screen, time to its first-contentful-paint entry, and memory once it is on screen.
//
// Method, the same for every program: a wrapper records the wall-clock time just before it execs
// the program (the two WebKit programs are started by WebKitWebDriver with --automation, Chromium
// directly with the DevTools protocol on a pipe). From then on the X server's framebuffer is read
// every 8 ms (Xvfb keeps it in a file), and nothing asks the page anything until the window has
// stayed unchanged for 1.5 s; then the paint entry is read (the page's own timeOrigin +
// startTime, also wall clock), and if the page has not painted yet, or its paint has not reached
// the screen, the window is watched on until it has. Three figures: "pixels", the first picture
// that shows at least half of the window as it ends (the page's own colours and frame on screen,
// where a blank window shares almost nothing with it; a page's toolbar or a list's text may come
// after); "complete", when the window took its final look; and the paint entry. Memory is PSS (and RSS) summed over the program and its descendants (the
// web and network processes), taken once the window has settled. PSS shares libraries out with
// other programs on the machine that map them (another WebKit program lowers it); RSS does not,
// but counts a library once per process.
// The test build stands in for the release program, from which it differs only by its test hooks.
// Runs go round the programs after one unmeasured warm-up of each, each round starting with the
// next program, so that none always follows the same one (an ended browser's helpers may still be
// going away); medians are printed.
//
// Usage: node bench/startup.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ensureChromium, launchChromium } from "./chromium.mjs";
import { median, sleep, startBench, treeMemory } from "./harness.mjs";
import { firstLike, watchScreen } from "./screen.mjs";

const ROUNDS = Number(process.env.SNIBO_BENCH_ROUNDS ?? 9);
const QUIET_MS = 1500;
const TOLERANCE = 0.5;
const PAINT_SLACK_MS = 50;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

ensureChromium();
const work = mkdtempSync(join(tmpdir(), "snibo-bench-startup-"));
const minimal = join(work, "minimal_webview");
const flags = spawnSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], { encoding: "utf8" }).stdout.trim().split(/\s+/);
const compiled = spawnSync("cc", ["-O2", "-o", minimal, join(here, "minimal_webview.c"), ...flags], { stdio: "inherit" });
if (compiled.status !== 0) throw new Error("bench: cannot build the minimal web view");
// Chromium shows the minimal window's own page, taken from its source.
const source = spawnSync("sed", ["-n", "/static const char page/,/\";$/p", join(here, "minimal_webview.c")], { encoding: "utf8" }).stdout;
const page = join(work, "page.html");
writeFileSync(page, JSON.parse(`[${source.slice(source.indexOf('"'), source.lastIndexOf('"') + 1).replace(/"\s+"/g, "")}]`)[0]);

const bench = await startBench({ framebuffer: true });

const paintEntry = `
  const entry = performance.getEntriesByName("first-contentful-paint")[0];
  return entry ? performance.timeOrigin + entry.startTime : null;`;

// Starts one program, leaves it alone until its window has settled, then measures.
async function measure(start) {
  const watch = watchScreen(bench.screen);
  const app = await start();
  try {
    // A window may stay blank for longer than the quiet time while its page loads: the window
    // counts as settled only once the page has painted and the screen has changed since. (The
    // paint entry may be stamped a few milliseconds after the picture it made is seen.)
    let lastChange = 0;
    let paintedMs = null;
    while (paintedMs === null || paintedMs > lastChange + PAINT_SLACK_MS) {
      lastChange = await watch.settled(QUIET_MS, { after: lastChange });
      paintedMs = await app.evaluate(paintEntry);
    }
    watch.stop();
    const { pss, rss } = treeMemory(app.pid);
    return {
      pixelsMs: firstLike(watch.frames, TOLERANCE).atMs - app.startedMs,
      completeMs: watch.frames.at(-1).atMs - app.startedMs,
      paintMs: paintedMs - app.startedMs,
      pss,
      rss,
    };
  } finally {
    watch.stop();
    await app.close();
    // The ended program's helper processes may still be going away; let them not share the CPU.
    await sleep(1000);
  }
}

async function webkit(program) {
  const app = await bench.launch(program);
  return { ...app, evaluate: (body) => app.session.execute(body), close: () => bench.close(app) };
}

const programs = {
  snibo: () => webkit(snibo),
  "minimal WebKitGTK": () => webkit(minimal),
  "Chromium app": () => launchChromium(pathToFileURL(page).href, bench.env),
};
const results = Object.fromEntries(Object.keys(programs).map((name) => [name, []]));
try {
  for (const start of Object.values(programs)) await measure(start);
  const names = Object.keys(programs);
  for (let round = 0; round < ROUNDS; ++round)
    for (let turn = 0; turn < names.length; ++turn) {
      const name = names[(round + turn) % names.length];
      results[name].push(await measure(programs[name]));
    }
} finally {
  await bench.stop();
  rmSync(work, { recursive: true, force: true });
}

const figure = (name, key) => median(results[name].map((result) => result[key]));
const ratio = (key, other) => (figure("snibo", key) / figure(other, key)).toFixed(2);
const line = (label, key, unit, digits, target = "") => {
  const figures = Object.keys(programs).map((name) => `${name} ${figure(name, key).toFixed(digits)} ${unit}`);
  console.log(
    `  ${label.padEnd(32)} ${figures.join(", ")}; snibo / minimal ${ratio(key, "minimal WebKitGTK")}, ` +
      `snibo / Chromium ${ratio(key, "Chromium app")}${target}`,
  );
};

console.log(`start-up, median of ${ROUNDS} runs each (load average ${spawnSync("cat", ["/proc/loadavg"], { encoding: "utf8" }).stdout.trim()}):`);
line("start to the page's pixels", "pixelsMs", "ms", 0, " (targets: at most 1.10 and below 1.00)");
line("start to the window complete", "completeMs", "ms", 0);
line("start to first-contentful-paint", "paintMs", "ms", 0);
line("memory on screen, PSS sum", "pss", "MB", 1, " (target: at most 1.10 of minimal)");
line("memory on screen, RSS sum", "rss", "MB", 1);
