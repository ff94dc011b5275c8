// A lossless clip in the real program: the save dialog offers the lossless file types only while
// no crop is drawn, the timeline marks the key frame a copied clip starts on, and the queue
// copies the streams from there.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { makeHome } from "./support/app.mjs";
import { box, click, drag, pointIn, startInEditor, until } from "./support/editor.mjs";

const losslessFilters = ["MP4 Video, lossless cut (no re-encode)", "MKV Video, lossless cut"];

function run(program, args) {
  const result = spawnSync(program, ["-v", "error", ...args], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`${program} ${args.join(" ")}: ${result.stderr}`);
  return result.stdout;
}

// H.264 with B-frames and a key frame every second, with sound, as phones write it.
function makePhoneVideo(path) {
  run("ffmpeg", ["-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=4", "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
    "-c:v", "libx264", "-bf", "3", "-g", "30", "-keyint_min", "30", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path]);
  return path;
}

const streamFacts = (path) =>
  JSON.parse(run("ffprobe", ["-show_entries", "stream=codec_type,start_time,duration", "-of", "json", path])).streams.map((stream) => ({
    type: stream.codec_type,
    start: Number(stream.start_time),
    duration: Number(stream.duration),
  }));

// The MD5 of the first video packet read from `seek` on, copied as it is stored.
const firstPacket = (path, seek = "0") => run("ffmpeg", ["-nostdin", "-ss", seek, "-i", path, "-map", "0:v:0", "-c", "copy", "-frames:v", "1", "-f", "md5", "-"]);

describe("lossless clip", () => {
  let home, app, video, saveDialogs;

  const lastFilterNames = () => saveDialogs().at(-1).options.filters.map((filter) => filter.name);
  const marker = () => app.session.execute(`const m = document.querySelector(".key-frame-marker"); return m.hidden ? null : parseFloat(m.style.left) / 100;`);

  before(async () => {
    home = makeHome();
    video = makePhoneVideo(join(home.videos, "phone.mp4"));
    ({ app, saveDialogs } = await startInEditor(home, video));
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("marks the key frame before the range's start and saves a copy from there", async () => {
    // Shift with the primary button sets the range's start: 1.5 s, between the key frames at 1 s and 2 s.
    const bar = await box(app, ".progress");
    await until(async () => (await marker()) === 0, "the key frame marker at the start");
    await drag(app, [pointIn(bar, 0.375)], { keys: ["Shift"] });
    const start = await until(async () => {
      const state = await app.session.execute(`return parseFloat(document.querySelector(".clip").style.left) / 100;`);
      return state > 0.3 && state;
    }, "the range's start");
    assert.ok(Math.abs(start - 0.375) < 0.02, `range starts at ${start}`);
    assert.ok(Math.abs((await marker()) - 0.25) < 1e-6, `marker at ${await marker()}`);

    const output = join(home.home, "copy.mp4");
    app.answerNextDialog({ path: output, filter: losslessFilters[0] });
    await click(app, '.save [title="Save clip"]');
    // The queue is empty before the dialog answers too: the clip is there once it has run.
    await until(
      async () => existsSync(output) && (await app.session.execute("return document.querySelector('.sidebar-badge') === null")),
      "the copied clip",
      60000,
    );
    const names = lastFilterNames();
    assert.deepEqual(names.slice(0, 4), ["MP4 Video", ...losslessFilters, "WebM Video"]);
    assert.equal(saveDialogs().at(-1).options.reportFilter, true);

    // Timestamps from 0, the sound in step, from the key frame at 1 s to the end: 3 s.
    const [picture, sound] = streamFacts(output);
    assert.equal(picture.type, "video");
    assert.equal(sound.type, "audio");
    assert.ok(Math.abs(picture.start) < 1e-6 && Math.abs(sound.start) < 0.024, `starts ${picture.start} and ${sound.start}`);
    assert.ok(Math.abs(picture.duration - 3) <= 1.01 / 30, `video of ${picture.duration} s`);
    // The very bytes of the key frame: copied, not encoded again.
    assert.equal(firstPacket(output), firstPacket(video, "1"));
  });

  it("offers no lossless file type over a drawn crop, and hides the marker", async () => {
    const area = await box(app, ".videocontainer");
    await drag(app, [pointIn(area, 0.4, 0.4), pointIn(area, 0.5, 0.5), pointIn(area, 0.6, 0.6)]);
    await until(async () => (await marker()) === null, "the marker to go");
    app.answerNextDialog(null);
    await click(app, '.save [title="Save clip"]');
    await until(() => saveDialogs().length === 2, "the second save dialog");
    const names = lastFilterNames();
    assert.ok(!names.some((name) => losslessFilters.includes(name)), names.join(", "));
    assert.equal(names[0], "MP4 Video");
  });
});
