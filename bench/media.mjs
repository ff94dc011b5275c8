// A 2 GB video played through the program's media server: how long a seek near the end takes
// to show a frame, and whether memory stays flat while it plays (the server must stream from the
// file, never hold it). The file is a 10 s H.264 1080p clip of noise at 16 Mbit/s with a key frame
// every second, like a camera's, looped by stream copy, which makes 2 GB in seconds. Its index is
// at the end, as cameras often write it, so the player needs a range request far into the file
// before it can play at all.
//
// Usage: node bench/media.mjs TEST_BUILD_FOLDER
import { spawnSync } from "node:child_process";
import { readFileSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { processTree, sleep, startBench } from "./harness.mjs";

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

// Resident memory in MB of the program (it runs the media server) and of its whole tree. Only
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

const bench = await startBench();
let app;
try {
  console.error("bench: making a 2 GB video");
  const clip = join(bench.home, "clip.mp4");
  ffmpeg([
    "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10,noise=alls=20:allf=t",
    "-f", "lavfi", "-i", "sine=frequency=440:duration=10",
    "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-b:v", "16M", "-maxrate", "16M", "-bufsize", "32M",
    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip,
  ]);
  const video = join(bench.videos, "large video.mp4");
  const loops = Math.ceil(TARGET_BYTES / statSync(clip).size) - 1;
  ffmpeg(["-stream_loop", String(loops), "-i", clip, "-c", "copy", video]);
  const size = statSync(video).size;

  app = await bench.launch(snibo);
  // The element is shown on top of the page: a hidden one would not present frames.
  const seek = await app.session.executeAsync(`
    const video = document.createElement("video");
    video.muted = true;
    video.preload = "auto";
    video.style.cssText = "position:fixed;left:0;top:0;width:640px;height:360px;z-index:2147483647";
    document.body.append(video);
    window.__benchVideo = video;
    const failed = new Promise((resolve, reject) =>
      video.addEventListener("error", () => reject(new Error("the video did not load: " + video.error?.message))));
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

    // The player's first frame is waited for, so that setting up its decoder and sink the
    // first time is not counted as part of the seek.
    const loading = performance.now();
    video.src = window.__sniboMediaBase + encodeURIComponent(args[0]);
    const firstAt = await within(frameFrom(0));

    const start = performance.now();
    const target = video.duration * 0.9;
    const seeked = within(event("seeked"));
    const presented = within(frameFrom(target - 1));
    video.currentTime = target;
    const [seekedAt, presentedAt] = await Promise.all([seeked, presented]);
    return {
      duration: video.duration,
      firstMs: firstAt === null ? null : firstAt - loading,
      seekedMs: seekedAt === null ? null : seekedAt - start,
      presentedMs: presentedAt === null ? null : presentedAt - start,
    };`, [video]);

  await app.session.executeAsync("await window.__benchVideo.play();");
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

  const ms = (value) => (value === null ? "not reported within 30 s" : `${value.toFixed(0)} ms`);
  const row = (label, key) => {
    const values = samples.map((s) => s[key]);
    const mb = (value) => `${value.toFixed(1)} MB`;
    console.log(`    ${label.padEnd(34)} start ${mb(values[0])}, max ${mb(Math.max(...values))}, end ${mb(values.at(-1))}`);
  };
  console.log(`media, ${(size / 1024 ** 3).toFixed(2)} GB H.264 1080p video of ${seek.duration.toFixed(0)} s through the media server:`);
  console.log(`  first frame after setting the source: ${ms(seek.firstMs)}`);
  console.log(`  seek to 90%: 'seeked' after ${ms(seek.seekedMs)}, first frame presented after ${ms(seek.presentedMs)}`);
  console.log(
    `  playing muted from there for ${PLAY_MS / 1000} s: ${(played.time - seek.duration * 0.9).toFixed(1)} s of video played, ` +
      `${played.dropped} of ${played.total} frames dropped; memory every ${SAMPLE_MS} ms (${samples.length} samples):`,
  );
  row("program (media server), VmRSS", "main");
  row("program and WebKit processes, RSS", "tree");
} finally {
  if (app) await bench.close(app);
  await bench.stop();
}
