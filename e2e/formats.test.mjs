// The formats users have, each made with FFmpeg here: listed by the library, opened, played and
// exported by the real program. A machine without the player's decoders fails here first.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome } from "./support/app.mjs";
import { click, editorState, openEditor, press, until } from "./support/editor.mjs";
import { probe, realFfmpeg } from "./support/exports.mjs";

const seconds = 2;

const encoders = spawnSync(realFfmpeg, ["-hide_banner", "-encoders"], { encoding: "utf8" }).stdout;
const canEncode = (name) => new RegExp(`^ \\S+ ${name} `, "m").test(encoders);

// Each as the devices and programs that write it do: phones write H.264 with B-frames and AAC in
// MP4 or MOV, cameras MPEG-4 Part 2 in AVI, broadcast MPEG-2 in a transport stream (whose times
// start well after zero), screen recorders VP9 and Opus in WebM.
const formats = [
  { file: "phone.mp4", video: ["-c:v", "libx264", "-profile:v", "high", "-bf", "3"], audio: ["-c:a", "aac"] },
  { file: "download.mkv", video: ["-c:v", "libx264", "-bf", "2"], audio: ["-c:a", "aac"] },
  { file: "screen.webm", video: ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"], audio: ["-c:a", "libopus"] },
  { file: "camera.avi", video: ["-c:v", "mpeg4", "-q:v", "4"], audio: ["-c:a", "libmp3lame"] },
  { file: "newer phone.mp4", video: ["-c:v", "libx265", "-preset", "ultrafast", "-tag:v", "hvc1", "-x265-params", "log-level=error"], audio: ["-c:a", "aac"], needs: "libx265" },
  { file: "broadcast.ts", video: ["-c:v", "mpeg2video", "-q:v", "4"], audio: ["-c:a", "mp2"] },
  { file: "old camera.wmv", video: ["-c:v", "wmv2", "-q:v", "4"], audio: ["-c:a", "wmav2"] },
  { file: "iphone.mov", video: ["-c:v", "libx264", "-bf", "3"], audio: ["-c:a", "aac"] },
].filter((format) => !format.needs || canEncode(format.needs));

function makeFixture(path, { video, audio }) {
  const made = spawnSync(realFfmpeg, [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", `testsrc2=size=320x240:rate=30:duration=${seconds}`,
    "-f", "lavfi", "-i", `sine=frequency=440:sample_rate=48000:duration=${seconds}`,
    ...video, "-pix_fmt", "yuv420p", ...audio, "-shortest", path,
  ], { encoding: "utf8" });
  if (made.status !== 0) throw new Error(`cannot make ${path}: ${made.stderr}`);
}

// A WebM written to a pipe, as screen recorders stream it: the file holds no duration, and the
// player learns it only by playing to the end.
function makeUnsizedWebm(path) {
  const made = spawnSync("sh", ["-c", `'${realFfmpeg}' -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=30:duration=${seconds} -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -f webm - > "$1"`, "sh", path], { encoding: "utf8" });
  if (made.status !== 0) throw new Error(`cannot make ${path}: ${made.stderr}`);
}

const secondsOf = (text) => text.split(":").reduce((total, part) => total * 60 + Number(part), 0);

describe("formats users have", () => {
  let home, app, dialogLog;

  // The texts of the message dialogs shown so far: a failed export shows one.
  const messages = () =>
    existsSync(dialogLog)
      ? readFileSync(dialogLog, "utf8").trim().split("\n").map((line) => JSON.parse(line)).filter((entry) => entry.dialog === "message").map((entry) => entry.options.text)
      : [];

  before(async () => {
    home = makeHome();
    for (const format of formats) makeFixture(join(home.videos, format.file), format);
    dialogLog = join(home.home, "dialogs.log");
    app = await App.start(home, { env: { SNIBO_TEST_DIALOG_LOG: dialogLog } });
    // Exports are checked by their files; nothing is opened after them.
    await app.session.execute(`localStorage.setItem("state", JSON.stringify({ openAfterSave: "false" })); location.assign("/videos");`);
    await until(async () => (await app.session.execute("return document.readyState")) === "complete", "the page");
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("lists every one in the library", async () => {
    const names = () => app.session.execute("return [...document.querySelectorAll('.video-tile-name')].map((name) => name.textContent)");
    const expected = formats.map((format) => format.file).sort();
    await until(async () => JSON.stringify([...(await names())].sort()) === JSON.stringify(expected), "every format's tile", 30000)
      .catch(async (error) => assert.fail(`${error.message}; the library shows ${JSON.stringify(await names())}`));
  });

  it("learns the duration of a WebM that holds none and uses it", async () => {
    const path = join(home.videos, "recording.webm");
    makeUnsizedWebm(path);
    await openEditor(app, path);
    await click(app, '.buttons [title="Play"]');
    const state = await until(async () => {
      const current = await editorState(app);
      return Math.abs(secondsOf(current.total) - seconds) < 0.1 && current;
    }, "the real duration", 20000);
    await click(app, '.buttons [title="Pause"]');
    assert.deepEqual(state.range, { start: 0, width: 1 });
    await press(app, "Ctrl+ArrowRight");
    const end = await editorState(app);
    assert.ok(end.time > seconds - 0.1 && end.time <= secondsOf(state.total), `the end is at ${end.time} s`);
  });

  for (const format of formats) {
    it(`opens, plays and exports ${format.file}`, async () => {
      const path = join(home.videos, format.file);
      await openEditor(app, path);
      const picture = () =>
        app.session.execute(`const v = document.querySelector(".editor video");
          return { ready: v.readyState, width: v.videoWidth, height: v.videoHeight, error: v.error?.message ?? null };`);
      await until(async () => (await picture()).ready >= 2, "the first picture").catch(async (error) =>
        assert.fail(`${error.message}: ${JSON.stringify(await picture())}`),
      );
      assert.deepEqual(await picture(), { ready: (await picture()).ready, width: 320, height: 240, error: null });
      const total = secondsOf((await editorState(app)).total);
      assert.ok(Math.abs(total - seconds) < 0.2, `a duration of ${total} s`);

      await click(app, '.buttons [title="Play"]');
      await until(async () => (await editorState(app)).time > 0.5, "playing half a second");
      await click(app, '.buttons [title="Pause"]');

      const still = join(home.home, `${basename(format.file)}.png`);
      const clip = join(home.home, `${basename(format.file)}.clip.mp4`);
      await press(app, "Ctrl+ArrowLeft");
      app.answerNextDialog(still);
      await click(app, '.save [title="Save image"]');
      app.answerNextDialog(clip);
      await press(app, "Ctrl+s");
      await until(async () => messages().length > 0 || app.session.execute("return document.querySelector('.sidebar-badge') === null"), "the queue to empty", 60000);
      assert.deepEqual(messages(), []);
      assert.ok(existsSync(still) && existsSync(clip), "an export is missing");
      assert.deepEqual(probe(still), { width: 320, height: 240, duration: NaN, audio: false });
      const made = probe(clip);
      assert.equal(made.width, 320);
      assert.ok(made.audio, "the clip has no sound");
      assert.ok(Math.abs(made.duration - seconds) < 0.25, `a clip of ${made.duration} s`);
    });
  }
});
