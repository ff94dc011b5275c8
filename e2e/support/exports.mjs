// Helpers for the export queue's end-to-end tests: driving the page, a logging FFmpeg, dialogs
// read back from their log, fixtures and probes made with the real FFmpeg.
import { spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { waitFor } from "./environment.mjs";

export const realFfmpeg = spawnSync("sh", ["-c", "command -v ffmpeg"], { encoding: "utf8" }).stdout.trim();

// Polls a check of the page until it holds.
export const until = (check, what, timeoutMs = 20000) => waitFor(check, what, timeoutMs, 50);

const elementKey = "element-6066-11e4-a52e-4f735466cecf";

export async function findElement(app, css) {
  const found = await app.session.command("POST", "/element", { using: "css selector", value: css });
  return found[elementKey];
}

export async function click(app, css) {
  await app.session.command("POST", `/element/${await findElement(app, css)}/click`, {});
}

export function pageText(app) {
  return app.session.execute("return document.body.innerText");
}

export function location(app) {
  return app.session.execute("return location.pathname + location.search");
}

// Presses keys together: modifiers first, released in reverse order.
export async function pressKeys(app, ...keys) {
  const down = keys.map((value) => ({ type: "keyDown", value }));
  const up = [...keys].reverse().map((value) => ({ type: "keyUp", value }));
  await app.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }] });
  await app.session.command("DELETE", "/actions");
}

export const Key = { Control: "\uE009", Shift: "\uE008" };

// A pointer press at (x, y) in viewport pixels, dragged to (toX, toY), with keys held meanwhile.
export async function pointerDrag(app, { x, y, toX = x, toY = y, button = 0, hold = [] }) {
  const pointer = [
    { type: "pointerMove", duration: 0, x: Math.round(x), y: Math.round(y), origin: "viewport" },
    { type: "pointerDown", button },
    { type: "pointerMove", duration: 100, x: Math.round((x + toX) / 2), y: Math.round((y + toY) / 2), origin: "viewport" },
    { type: "pointerMove", duration: 100, x: Math.round(toX), y: Math.round(toY), origin: "viewport" },
    { type: "pointerUp", button },
  ];
  // Key ticks line up with pointer ticks: the keys go down before the pointer does anything.
  const keyActions = [...hold.map((value) => ({ type: "keyDown", value })), ...pointer.map(() => ({ type: "pause", duration: 0 }))];
  const pointerActions = [...hold.map(() => ({ type: "pause", duration: 0 })), ...pointer];
  const actions = [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: pointerActions }];
  if (hold.length) actions.unshift({ type: "key", id: "keyboard", actions: keyActions });
  await app.session.command("POST", "/actions", { actions });
  await app.session.command("DELETE", "/actions");
}

// The viewport rectangle of the first element that matches `css`.
export function rectOf(app, css) {
  return app.session.execute(
    "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height };",
    [css],
  );
}

// Where the editor draws the picture: the video's box narrowed to the picture's shape.
export function pictureRect(app) {
  return app.session.execute(`
    const video = document.querySelector(".editor-video");
    const box = video.getBoundingClientRect();
    const scale = Math.min(box.width / video.videoWidth, box.height / video.videoHeight);
    const width = video.videoWidth * scale, height = video.videoHeight * scale;
    return { left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2, width, height };`);
}

// Replaces the settings the interface keeps and loads the interface afresh with them.
export async function reloadWithSettings(app, settings) {
  await app.session.execute("localStorage.setItem('state', JSON.stringify(arguments[0])); location.assign('/');", [settings]);
  await until(async () => (await app.session.execute("return document.readyState")) === "complete", "the page");
}

// An "ffmpeg" that runs the real one, writing "start ARGS" and "end ARGS" lines to `log` around
// every export, and holding each export back while the file `hold` exists. Exports are the runs
// that overwrite their output ("-y"); the editor's own runs (frame times and pictures) and
// "-version" pass straight through.
export function loggingFfmpeg(folder, { log, hold }) {
  mkdirSync(folder, { recursive: true });
  const script = join(folder, "ffmpeg");
  writeFileSync(
    script,
    `#!/bin/sh
case " $* " in *" -y "*) ;; *) exec '${realFfmpeg}' "$@" ;; esac
echo "start $*" >> '${log}'
while [ -e '${hold}' ]; do sleep 0.05; done
'${realFfmpeg}' "$@"
status=$?
echo "end $*" >> '${log}'
exit $status
`,
  );
  chmodSync(script, 0o755);
  return script;
}

// The lines of a log that FFmpeg runs and dialogs both write to: "start ..."/"end ..." lines and
// {dialog, options} objects, in the order they happened.
export function readLog(path) {
  if (!existsSync(path)) return [];
  return readFileSync(path, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => (line.startsWith("{") ? JSON.parse(line) : line));
}

// A video whose every frame is one flat grey, lighter by frame number, so a still tells which
// frame it is.
export function makeNumberedVideo(path, { seconds = 2 } = {}) {
  mkdirSync(dirname(path), { recursive: true });
  const source = `color=c=black:s=320x240:r=30:d=${seconds},geq=lum='16+3*N':cb=128:cr=128`;
  const made = spawnSync(realFfmpeg, ["-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-pix_fmt", "yuv420p", path]);
  if (made.status !== 0) throw new Error(`cannot make ${path}`);
  return path;
}

// The frame number of a still of makeNumberedVideo's video: its grey read back as video luma.
export function frameNumberOf(still) {
  const gray = spawnSync(realFfmpeg, ["-nostdin", "-loglevel", "error", "-i", still, "-vf", "format=gray", "-f", "rawvideo", "-"]);
  if (gray.status !== 0) throw new Error(`cannot read ${still}`);
  const full = gray.stdout[Math.floor(gray.stdout.length / 2)];
  return Math.round((full * 219) / 255 / 3);
}

export function probe(path) {
  const result = spawnSync(
    "ffprobe",
    ["-v", "error", "-show_entries", "stream=codec_type,width,height,duration", "-of", "json", path],
    { encoding: "utf8" },
  );
  if (result.status !== 0) throw new Error(`cannot probe ${path}: ${result.stderr}`);
  const { streams } = JSON.parse(result.stdout);
  const video = streams.find((stream) => stream.codec_type === "video");
  return {
    width: video?.width,
    height: video?.height,
    duration: Number(video?.duration),
    audio: streams.some((stream) => stream.codec_type === "audio"),
  };
}

// A release as the installer fetches it: a .tar.xz holding one top folder with an "ffmpeg" that
// runs the real one, and the SHA-256 digest file published beside it.
export function makeRelease(folder) {
  const top = join(folder, "content", "ffmpeg-test-release");
  mkdirSync(top, { recursive: true });
  writeFileSync(join(top, "ffmpeg"), `#!/bin/sh\nexec '${realFfmpeg}' "$@"\n`);
  chmodSync(join(top, "ffmpeg"), 0o755);
  const archive = join(folder, "ffmpeg-release.tar.xz");
  const packed = spawnSync("tar", ["-cJf", archive, "-C", join(folder, "content"), "ffmpeg-test-release"]);
  if (packed.status !== 0) throw new Error("cannot pack the release");
  const digest = spawnSync("sha256sum", [archive], { encoding: "utf8" }).stdout.split(" ")[0];
  writeFileSync(archive + ".sha256", `${digest}  ffmpeg-release.tar.xz\n`);
  return { archiveUrl: "file://" + archive, digestUrl: "file://" + archive + ".sha256" };
}
