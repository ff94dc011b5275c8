// The numbered videos that the frame accuracy tests judge the editor by, and their readers,
// checked against FFmpeg itself: each kind is the kind it claims to be, and every frame it
// decodes to reads back as its own number, from the file, from a still and from a screen.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { realFfmpeg } from "./support/exports.mjs";
import { clipNumbers, decodedNumber, makeFrameCodedVideo, pictureNumber, stillNumber, videoKinds } from "./support/frame-code.mjs";

function ffprobe(path, ...args) {
  const run = spawnSync("ffprobe", ["-v", "error", ...args, "-of", "json", path], { encoding: "utf8", maxBuffer: 1 << 26 });
  if (run.status !== 0) throw new Error(`cannot probe ${path}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

function ffmpeg(...args) {
  const run = spawnSync(realFfmpeg, ["-nostdin", "-loglevel", "error", "-y", ...args], { encoding: "utf8", maxBuffer: 1 << 26 });
  if (run.status !== 0) throw new Error(`ffmpeg ${args.join(" ")}: ${run.stderr}`);
  return run;
}

const streams = (path) => ffprobe(path, "-show_entries", "stream=codec_type,codec_name,start_time,has_b_frames").streams;
const videoStream = (path) => streams(path).find((stream) => stream.codec_type === "video");
const videoPackets = (path) => ffprobe(path, "-select_streams", "v:0", "-show_entries", "packet=pts_time,flags").packets;
const framesDecoded = (path) =>
  Number(ffprobe(path, "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames").streams[0].nb_read_frames);

// What makes each kind the kind it is, as FFmpeg's own probe sees the file.
const traits = {
  "phone.mp4": (path) => {
    assert.equal(videoStream(path).codec_name, "h264");
    assert.ok(videoStream(path).has_b_frames > 0, "no B-frames");
    assert.ok(streams(path).some((stream) => stream.codec_name === "aac"), "no AAC sound");
  },
  "variable.mp4": (path) => {
    // How long each frame is shown: from its time to the next frame's, in milliseconds.
    const times = videoPackets(path).map((packet) => Number(packet.pts_time)).sort((a, b) => a - b);
    const durations = new Set(times.slice(1).map((time, i) => Math.round((time - times[i]) * 1000)));
    assert.ok(durations.size >= 3, `frame durations ${[...durations]} ms`);
  },
  "broadcast.ts": (path) => assert.ok(Number(videoStream(path).start_time) > 1, `starts at ${videoStream(path).start_time}`),
  "late video.mp4": (path) => {
    const [video, audio] = ["video", "audio"].map((type) => Number(streams(path).find((stream) => stream.codec_type === type).start_time));
    assert.ok(Math.abs(video - 0.2) < 0.01 && audio === 0, `video from ${video} s, sound from ${audio} s`);
    // The gap is an edit of the track, not frames.
    assert.equal(framesDecoded(path), 90);
  },
  "camera.avi": (path) => {
    assert.equal(videoStream(path).codec_name, "mpeg4");
    assert.equal(videoPackets(path).filter((packet) => packet.flags.startsWith("K")).length, 1);
  },
  "screen.webm": (path) => assert.equal(videoStream(path).codec_name, "vp9"),
  "newer phone.mp4": (path) => assert.equal(videoStream(path).codec_name, "hevc"),
};

const range = (count) => Array.from({ length: count }, (_, i) => i);

describe("numbered videos", () => {
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), "snibo-frame-code-"));
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  for (const kind of videoKinds) {
    it(`${kind.name}: every frame reads as its own number`, () => {
      const path = makeFrameCodedVideo(join(folder, kind.file), kind);
      traits[kind.file]?.(path);
      const count = framesDecoded(path);
      assert.ok(count >= 2 * kind.rate, `only ${count} frames`);
      assert.deepEqual(clipNumbers(path), range(count));
      const middle = Math.floor(count / 2);
      assert.equal(decodedNumber(path, middle), middle);
      assert.equal(decodedNumber(path, count - 1), count - 1);
    });
  }

  it("reads stills as FFmpeg writes them, in every picture format the editor saves", () => {
    const path = makeFrameCodedVideo(join(folder, "stills.mp4"), videoKinds.find((kind) => kind.file === "phone.mp4"));
    for (const [index, extension, extra] of [[0, "png", []], [37, "png", []], [38, "jpg", ["-q:v", "20"]], [41, "webp", []], [89, "gif", []]]) {
      const still = join(folder, `still ${index}.${extension}`);
      ffmpeg("-i", path, "-vf", `select=eq(n\\,${index})`, "-frames:v", "1", ...extra, still);
      assert.equal(stillNumber(still), index, still);
    }
  });

  it("reads a screen: the picture scaled into a box of its own on a window, and nothing elsewhere", () => {
    const path = makeFrameCodedVideo(join(folder, "screen.mp4"), videoKinds.find((kind) => kind.file === "h264 29.97.mp4"));
    // A window of 800x575 whose picture box, at a fraction of a pixel, holds frame 53 scaled up.
    const picture = { left: 190.5, top: 10.25, width: 483, height: 362.25 };
    const screen = join(folder, "screen.png");
    ffmpeg(
      "-i", path, "-f", "lavfi", "-i", "color=c=0xe0d8e0:s=800x575",
      "-filter_complex", `[0:v]select=eq(n\\,53),setpts=0,scale=483:362[p];[1:v][p]overlay=190:10,format=rgb24`,
      "-frames:v", "1", screen,
    );
    const png = readFileSync(screen);
    assert.equal(pictureNumber(png, picture), 53);
    assert.equal(pictureNumber(png, { ...picture, left: 60 }), null, "a box shifted off the picture");
    assert.equal(pictureNumber(png, { left: 0, top: 0, width: 100, height: 100 }), null, "a box with no picture");
  });

  it("reads a blend of two frames as no number", () => {
    const path = makeFrameCodedVideo(join(folder, "blend.mp4"), videoKinds.find((kind) => kind.file === "h264 25.mp4"));
    const blend = join(folder, "blend.png");
    // Frames 15 and 16 differ in five blocks; their average is mid-grey there.
    ffmpeg("-i", path, "-vf", "tblend=all_mode=average,select=eq(n\\,15)", "-frames:v", "1", blend);
    assert.equal(stillNumber(blend), null);
  });
});
