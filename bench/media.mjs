// Seeks in H.264 1080p videos played as the editor plays them (the program's own GStreamer source,
// given each file by the program over its media socket) and through the program's media server
// (the HTTP door the view's pictures use), against the same
// WebKitGTK view (bench/minimal_webview.c) playing the same files from file://; for reference,
// that view reading them over HTTP from a plain server of the benchmark's own (what any server
// costs in WebKitGTK's player), and Chromium in app mode from file://. Then memory while the
// program plays a 2 GB video (the server must stream from the file, never hold it).
//
// Two videos: 2 minutes at 30 frames per second with B-frames, as phones write them, and 2 GB:
// a 10 s clip of noise at 16 Mbit/s with a key frame every second, like a camera's, looped by
// stream copy, which makes 2 GB in seconds. Both have their index at the end, as cameras often
// write it, so the player needs a range request far into the file before it can play at all.
//
// The same element and script in every view: a muted <video> of 640x360 on top of the page
// (a hidden one would not present frames). Its first frame is waited for, so that setting up
// the decoder and sink is not counted as part of a seek; then a first seek to 90 % and a second
// one to 45 %, each timed to 'seeked' and to the first presented frame from the new place.
// Each view loads each video afresh for every round; medians are printed.
//
// Usage: node bench/media.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import {
  copyFileSync,
  createReadStream,
  existsSync,
  linkSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { homedir, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ensureChromium, launchChromium } from "./chromium.mjs";
import { median, processTree, sleep, startBench, waitFor } from "./harness.mjs";

const ROUNDS = Number(process.env.SNIBO_BENCH_ROUNDS ?? 5);
const TARGET_BYTES = 2 * 1024 ** 3;
const NEEDED_FREE_BYTES = 6 * 1024 ** 3;
const PLAY_MS = 10000;
const SAMPLE_MS = 200;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

const free = spawnSync("df", ["-Pk", tmpdir()], { encoding: "utf8" }).stdout.trim().split("\n").pop().split(/\s+/)[3] * 1024;
if (!(free >= NEEDED_FREE_BYTES)) {
  console.log(`media: skipped, ${(free / 1024 ** 3).toFixed(1)} GB free in ${tmpdir()} (needs 6 GB)`);
  process.exit(0);
}

function ffmpeg(args) {
  const result = spawnSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", ...args], { stdio: ["ignore", "ignore", "inherit"] });
  if (result.status !== 0) throw new Error("bench: ffmpeg failed");
}

// Resident memory in MB of the program (it answers the player's source) and of its whole tree. Only
// /proc/PID/status is read: PSS would walk every mapping and take CPU from the playback.
function residentMb(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/status`, "utf8").match(/^VmRSS:\s+(\d+) kB/m)[1]) / 1024;
  } catch {
    return 0; // ended meanwhile
  }
}

function sample(pid) {
  return { main: residentMb(pid), tree: processTree(pid).reduce((sum, member) => sum + residentMb(member), 0) };
}

// Plays the video from its start, muted, sampling the program's memory meanwhile.
async function play({ app, url }, path) {
  await app.session.executeAsync(`window.__benchVideo.src = args[0]; await window.__benchVideo.play();`, [url(path)]);
  const samples = [];
  const start = Date.now();
  for (let tick = 0; tick <= PLAY_MS / SAMPLE_MS; ++tick) {
    await sleep(start + tick * SAMPLE_MS - Date.now());
    samples.push(sample(app.pid));
  }
  const played = await app.session.execute(`
    const video = window.__benchVideo;
    const quality = video.getVideoPlaybackQuality();
    return { time: video.currentTime, dropped: quality.droppedVideoFrames, total: quality.totalVideoFrames };`);
  return { samples, played };
}

// Loads args[0] into the benchmark's video element, made on the first call, and seeks it.
const seeks = `
  let video = window.__benchVideo;
  if (!video) {
    video = window.__benchVideo = document.createElement("video");
    video.muted = true;
    video.preload = "auto";
    video.style.cssText = "position:fixed;left:0;top:0;width:640px;height:360px;z-index:2147483647";
    document.body.append(video);
  }
  const failed = new Promise((resolve, reject) =>
    video.addEventListener("error", () => reject(new Error("the video did not load: " + video.error?.message)), { once: true }));
  // Each wait ends with the time it ended, null after 30 s, or the load's error.
  const within = (promise) =>
    Promise.race([promise, failed, new Promise((resolve) => setTimeout(() => resolve(null), 30000))]);
  const event = (name) => new Promise((resolve) => video.addEventListener(name, () => resolve(performance.now()), { once: true }));
  // Frames from before a seek may still be presented after currentTime is set: skip them.
  const frameFrom = (time) => new Promise((resolve) => {
    const check = (now, frame) =>
      frame.mediaTime >= time ? resolve(performance.now()) : video.requestVideoFrameCallback(check);
    video.requestVideoFrameCallback(check);
  });
  const since = (start, end) => (end === null ? null : end - start);

  const loading = performance.now();
  video.src = args[0];
  const firstMs = since(loading, await within(frameFrom(0)));
  const seek = async (fraction) => {
    const start = performance.now();
    const target = video.duration * fraction;
    const seeked = within(event("seeked"));
    const presented = within(frameFrom(target - 1));
    video.currentTime = target;
    const [seekedAt, presentedAt] = await Promise.all([seeked, presented]);
    return { seekedMs: since(start, seekedAt), presentedMs: since(start, presentedAt) };
  };
  const first = await seek(0.9);
  const second = await seek(0.45);
  return { duration: video.duration, firstMs, first, second };`;

ensureChromium();
const work = mkdtempSync(join(tmpdir(), "snibo-bench-media-"));
const minimal = join(work, "minimal_webview");
const flags = spawnSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], { encoding: "utf8" }).stdout.trim().split(/\s+/);
const compiled = spawnSync("cc", ["-O2", "-o", minimal, join(here, "minimal_webview.c"), ...flags], { stdio: "inherit" });
if (compiled.status !== 0) throw new Error("bench: cannot build the minimal web view");
// The page the file:// views show: the videos are its neighbours in the file system.
const blank = join(work, "blank.html");
writeFileSync(blank, "<!doctype html><html><head><title>blank</title></head><body></body></html>");

// Serves the file system's files with ranges, as simply as a server can: a reference for what
// reading over HTTP costs the player whatever the server.
const plainServer = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  const size = statSync(path).size;
  const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? "");
  const start = range ? Number(range[1]) : 0;
  const end = range && range[2] ? Math.min(Number(range[2]), size - 1) : size - 1;
  response.writeHead(range ? 206 : 200, {
    "Content-Type": "video/mp4",
    "Accept-Ranges": "bytes",
    "Content-Length": end - start + 1,
    ...(range ? { "Content-Range": `bytes ${start}-${end}/${size}` } : {}),
  });
  if (request.method === "HEAD") response.end();
  else createReadStream(path, { start, end }).pipe(response);
});
await new Promise((resolve) => plainServer.listen(0, "127.0.0.1", resolve));

const bench = await startBench();
let opened;
try {
  // Made once and kept between runs, like bench/run's 2-hour video, and linked into the
  // program's video folder (the program answers only what lies in it).
  const cache = join(process.env.XDG_CACHE_HOME ?? join(homedir(), ".cache"), "snibo-bench");
  mkdirSync(cache, { recursive: true });
  const cached = (name, make) => {
    const path = join(cache, name);
    if (!existsSync(path)) {
      console.error(`bench: making ${path}`);
      make(path + ".part.mp4");
      renameSync(path + ".part.mp4", path);
    }
    const linked = join(bench.videos, name);
    try {
      linkSync(path, linked);
    } catch {
      copyFileSync(path, linked);
    }
    return linked;
  };
  const phone = cached("two-minutes-1080.mp4", (path) =>
    ffmpeg([
      "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=120",
      "-f", "lavfi", "-i", "sine=frequency=440:duration=120",
      "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "60", "-b:v", "8M",
      "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path,
    ]),
  );
  const large = cached("two-gigabytes-1080.mp4", (path) => {
    const clip = join(work, "clip.mp4");
    ffmpeg([
      "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10,noise=alls=20:allf=t",
      "-f", "lavfi", "-i", "sine=frequency=440:duration=10",
      "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-b:v", "16M", "-maxrate", "16M", "-bufsize", "32M",
      "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip,
    ]);
    const loops = Math.ceil(TARGET_BYTES / statSync(clip).size) - 1;
    ffmpeg(["-stream_loop", String(loops), "-i", clip, "-c", "copy", path]);
  });
  const videos = [
    { label: "2-minute", path: phone },
    { label: `${(statSync(large).size / 1024 ** 3).toFixed(2)} GB`, path: large },
  ];

  // WebKitWebDriver drives one program at a time. Every round opens each view afresh, loads each
  // video once unmeasured, measures it and closes the view; the rounds go round the views, so
  // that a change in the machine's load over the minutes a run takes falls on all of them alike.
  const views = [
    ...["Player", "Media"].map((door) => ({
      name: door === "Player" ? "snibo (player source)" : "snibo (media server)",
      async open() {
        const app = await bench.launch(snibo);
        const base = await app.session.execute(`return window.__snibo${door}Base`);
        return { app, url: (path) => base + encodeURIComponent(path), run: (url) => app.session.executeAsync(seeks, [url]) };
      },
    })),
    {
      name: "WebKitGTK (file://)",
      async open() {
        const app = await bench.launch(minimal);
        await app.session.command("POST", "/url", { url: pathToFileURL(blank).href });
        return { app, url: (path) => pathToFileURL(path).href, run: (url) => app.session.executeAsync(seeks, [url]) };
      },
    },
    {
      name: "WebKitGTK (plain HTTP)",
      async open() {
        const app = await bench.launch(minimal);
        await app.session.command("POST", "/url", { url: pathToFileURL(blank).href });
        const address = `http://127.0.0.1:${plainServer.address().port}`;
        return { app, url: (path) => address + pathToFileURL(path).pathname, run: (url) => app.session.executeAsync(seeks, [url]) };
      },
    },
    {
      name: "Chromium (file://)",
      async open() {
        const chromium = await launchChromium(pathToFileURL(blank).href, bench.env);
        await waitFor(() => chromium.evaluate("return location.protocol === 'file:'"), "Chromium's page");
        return {
          app: chromium,
          url: (path) => pathToFileURL(path).href,
          run: (url) => chromium.evaluate(`const args = ${JSON.stringify([url])};` + seeks),
          close: () => chromium.close(),
        };
      },
    },
  ];
  const results = new Map(views.flatMap((view) => videos.map((video) => [`${video.label} ${view.name}`, []])));
  const closeOpened = async () => {
    await (opened.close ?? (() => bench.close(opened.app)))();
    opened = null;
  };
  for (let round = 0; round < ROUNDS; ++round)
    for (const view of views) {
      opened = await view.open();
      for (const video of videos) await opened.run(opened.url(video.path));
      for (const video of videos) results.get(`${video.label} ${view.name}`).push(await opened.run(opened.url(video.path)));
      await closeOpened();
    }
  opened = await views[0].open();
  await opened.run(opened.url(videos[1].path)); // makes the video element
  const playback = await play(opened, videos[1].path);
  await closeOpened();

  const ms = (values) => {
    const known = values.filter((value) => value !== null);
    return known.length < values.length ? "not reported within 30 s" : `${median(known).toFixed(0)} ms`;
  };
  console.log(`media seeks, H.264 1080p, median of ${ROUNDS} loads each (load average ${readFileSync("/proc/loadavg", "utf8").trim()}):`);
  for (const video of videos) {
    const duration = results.get(`${video.label} ${views[0].name}`)[0].duration;
    console.log(`  ${video.label} video of ${duration.toFixed(0)} s: first seek to 90 %, second to 45 %; 'seeked' / first frame presented`);
    const figures = {};
    for (const view of views) {
      const runs = results.get(`${video.label} ${view.name}`);
      const pick = (seek, key) => runs.map((run) => run[seek][key]);
      figures[view.name] = {
        first: { seekedMs: median(pick("first", "seekedMs")), presentedMs: median(pick("first", "presentedMs")) },
        second: { seekedMs: median(pick("second", "seekedMs")), presentedMs: median(pick("second", "presentedMs")) },
      };
      console.log(
        `    ${view.name.padEnd(22)} first frame after setting the source ${ms(runs.map((run) => run.firstMs))}; ` +
          `first seek ${ms(pick("first", "seekedMs"))} / ${ms(pick("first", "presentedMs"))}; ` +
          `second seek ${ms(pick("second", "seekedMs"))} / ${ms(pick("second", "presentedMs"))}`,
      );
    }
    const ratios = (label, other, target = "") => {
      const [player, reference] = [figures[views[0].name], figures[other]];
      const ratio = (seek, key) => (player[seek][key] / reference[seek][key]).toFixed(2);
      console.log(
        `    ${label.padEnd(45)} first seek ${ratio("first", "seekedMs")} / ${ratio("first", "presentedMs")}, ` +
          `second seek ${ratio("second", "seekedMs")} / ${ratio("second", "presentedMs")}${target}`,
      );
    };
    ratios("player source / file:// in WebKitGTK:", views[2].name, " (target at most 1.10)");
    ratios("player source / media server:", views[1].name);
  }
  const { samples, played } = playback;
  const row = (label, key) => {
    const values = samples.map((s) => s[key]);
    const mb = (value) => `${value.toFixed(1)} MB`;
    console.log(`    ${label.padEnd(34)} start ${mb(values[0])}, max ${mb(Math.max(...values))}, end ${mb(values.at(-1))}`);
  };
  console.log(
    `  the ${videos[1].label} video through the player source, playing muted for ${PLAY_MS / 1000} s: ` +
      `${played.time.toFixed(1)} s of video played, ${played.dropped} of ${played.total} frames dropped; ` +
      `memory every ${SAMPLE_MS} ms (${samples.length} samples):`,
  );
  row("program, VmRSS", "main");
  row("program and WebKit processes, RSS", "tree");
} finally {
  if (opened) await (opened.close ?? (() => bench.close(opened.app)))().catch(() => {});
  await bench.stop();
  plainServer.close();
  rmSync(work, { recursive: true, force: true });
}
