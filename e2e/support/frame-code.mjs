// Videos whose every frame shows its own number as a grid of large black and white blocks, and
// readers of that number from a still, from every frame of a clip and from the screen. The blocks
// survive scaling, letterboxing, lossy compression and colour conversion, so a frame is judged
// by its picture alone.
import { spawnSync } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { dirname } from "node:path";
import { pictureRect, realFfmpeg } from "./exports.mjs";

// 4 x 4 blocks, row by row: the first 12 hold the frame number, lowest bit first (white is 1);
// the last 4 are always white, black, black, white, so a picture that is not one of these frames
// (a black screen, a blank page, a shifted crop) reads as no number at all.
const columns = 4;
const rows = 4;
const numberBits = 12;
const marker = [1, 0, 0, 1];
// Each block is read from this many pixels a side, of which only the inner ones count: a block's
// edges blur into its neighbours under compression and scaling.
const sample = 8;
const inset = 2;

const blockIndex = `(floor(Y*${rows}/H)*${columns}+floor(X*${columns}/W))`;
const markerValue = marker.reduce((value, bit, i) => value + bit * 2 ** i, 0);
const blockLuma = `if(lt(${blockIndex},${numberBits}),` +
  `if(bitand(N,pow(2,${blockIndex})),235,16),` +
  `if(bitand(${markerValue},pow(2,${blockIndex}-${numberBits})),235,16))`;

const fps = (rate) => ({ 23.976: "24000/1001", 29.97: "30000/1001" })[rate] ?? String(rate);

// The test source of numbered frames at `rate` for `seconds`, as a lavfi input: drawn one pixel
// a block, then scaled up to 320x240 with sharp edges.
function numberedSource({ rate, seconds }) {
  return `color=c=black:s=${columns}x${rows}:r=${fps(rate)}:d=${seconds},format=yuv444p,` +
    `geq=lum='${blockLuma}':cb=128:cr=128,scale=320:240:flags=neighbor,setsar=1,format=yuv420p`;
}

function ffmpeg(args, what) {
  const run = spawnSync(realFfmpeg, ["-nostdin", "-loglevel", "error", "-y", ...args], { encoding: "utf8", maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error(`cannot make ${what}: ${run.stderr}`);
}

const h264 = ["-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"];
const sine = (seconds) => ["-f", "lavfi", "-i", `sine=frequency=440:sample_rate=48000:duration=${seconds}`];

// The kinds of video users have, each with its frame rate for the source (the variable one has
// its own times) and the FFmpeg arguments that write it; makeFrameCodedVideo writes one.
export const videoKinds = [
  ...[23.976, 24, 25, 29.97, 30, 50, 60].map((rate) => ({
    name: `H.264 at ${rate} fps`,
    file: `h264 ${rate}.mp4`,
    rate,
    args: [...h264, "-g", String(Math.round(rate))],
  })),
  {
    name: "H.264 with B-frames and AAC as phones write it",
    file: "phone.mp4",
    rate: 29.97,
    audio: true,
    args: [...h264, "-profile:v", "high", "-bf", "3", "-b_strategy", "0", "-g", "60", "-c:a", "aac", "-movflags", "+faststart"],
  },
  {
    // Frames 1/30 s apart, every third one 1/60 s longer and every seventh one 1/120 s longer.
    name: "variable frame rate",
    file: "variable.mp4",
    rate: 30,
    filter: "settb=1/600,setpts='20*N+10*floor(N/3)+5*floor(N/7)'",
    args: [...h264, "-bf", "2", "-fps_mode", "passthrough", "-enc_time_base", "1/600", "-video_track_timescale", "600"],
  },
  {
    name: "MPEG-TS starting at 1.4 s",
    file: "broadcast.ts",
    rate: 25,
    audio: true,
    // A key frame every half second, as broadcasts have them.
    args: [...h264, "-bf", "2", "-g", "12", "-c:a", "aac"],
  },
  {
    // The video track starts with a 0.2 s empty edit beside the sound, which starts at 0.
    name: "MP4 with an empty edit before the video",
    file: "late video.mp4",
    rate: 30,
    audio: true,
    offset: 0.2,
    args: [...h264, "-bf", "2"],
  },
  {
    name: "MPEG-4 ASP in AVI with one key frame",
    file: "camera.avi",
    rate: 25,
    audio: true,
    args: ["-c:v", "mpeg4", "-q:v", "3", "-g", "250", "-pix_fmt", "yuv420p", "-c:a", "libmp3lame"],
  },
  {
    name: "VP9 in WebM",
    file: "screen.webm",
    rate: 30,
    args: ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "1M", "-g", "60", "-pix_fmt", "yuv420p"],
  },
  {
    name: "HEVC as newer phones write it",
    file: "newer phone.mp4",
    rate: 30,
    audio: true,
    args: ["-c:v", "libx265", "-preset", "ultrafast", "-tag:v", "hvc1", "-x265-params", "log-level=error:bframes=3", "-pix_fmt", "yuv420p", "-c:a", "aac"],
  },
];

// Writes a video of `kind` lasting `seconds` to `path`.
export function makeFrameCodedVideo(path, kind, { seconds = 3 } = {}) {
  mkdirSync(dirname(path), { recursive: true });
  const video = ["-f", "lavfi", "-i", numberedSource({ rate: kind.rate, seconds })];
  const filter = kind.filter ? ["-vf", kind.filter] : [];
  const audio = kind.audio ? [...sine(seconds), "-map", "0:v", "-map", "1:a"] : [];
  if (!kind.offset) {
    ffmpeg([...video, ...audio, ...filter, ...kind.args, path], path);
    return path;
  }
  // The video is encoded first, then muxed as it is, later than the sound: the muxer writes the
  // gap as an empty edit instead of frames.
  const encoded = `${path}.video.mp4`;
  ffmpeg([...video, ...filter, ...kind.args, encoded], encoded);
  ffmpeg(["-itsoffset", String(kind.offset), "-i", encoded, ...sine(seconds), "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", path], path);
  rmSync(encoded);
  return path;
}

// The numbers of a grey picture of `count` frames, `columns * sample` by `rows * sample` pixels
// each. A frame whose blocks are not clearly black or white, or whose marker is wrong, reads as
// null.
function numbersOf(gray) {
  const width = columns * sample;
  const frameSize = width * rows * sample;
  const numbers = [];
  for (let offset = 0; offset + frameSize <= gray.length; offset += frameSize) {
    const bits = [];
    for (let block = 0; block < columns * rows; ++block) {
      const left = (block % columns) * sample, top = Math.floor(block / columns) * sample;
      let sum = 0, count = 0;
      for (let y = top + inset; y < top + sample - inset; ++y) {
        for (let x = left + inset; x < left + sample - inset; ++x) {
          sum += gray[offset + y * width + x];
          ++count;
        }
      }
      const mean = sum / count;
      // Mid-grey is a blend of two frames or no block at all.
      bits.push(mean > 170 ? 1 : mean < 85 ? 0 : null);
    }
    const readable = bits.every((bit) => bit !== null) && marker.every((bit, i) => bits[numberBits + i] === bit);
    numbers.push(readable ? bits.slice(0, numberBits).reduce((value, bit, i) => value + bit * 2 ** i, 0) : null);
  }
  return numbers;
}

// Decodes `input` (a path, or "-" with `stdin`) to grey block grids, after `crop` if given, as
// the decoder presents its frames: every frame, in order, none repeated or dropped.
function readBlocks(input, { crop, stdin } = {}) {
  const filters = [...(crop ? [crop] : []), `scale=${columns * sample}:${rows * sample}:flags=area`, "format=gray"];
  const run = spawnSync(
    realFfmpeg,
    ["-nostdin", "-loglevel", "error", "-i", input, "-map", "0:v:0", "-vf", filters.join(","), "-fps_mode", "passthrough", "-f", "rawvideo", "-"],
    { input: stdin, maxBuffer: 1 << 28 },
  );
  if (run.status !== 0) throw new Error(`cannot read ${input === "-" ? "the picture" : input}: ${run.stderr}`);
  return numbersOf(run.stdout);
}

// The number shown in a still image file.
export function stillNumber(path) {
  const [number] = readBlocks(path);
  return number;
}

// The numbers of every frame of a video file, in the order they are shown.
export function clipNumbers(path) {
  return readBlocks(path);
}

// The number of frame `index` (0-based, in showing order) of a video as FFmpeg decodes it.
export function decodedNumber(path, index) {
  const run = spawnSync(
    realFfmpeg,
    ["-nostdin", "-loglevel", "error", "-i", path, "-map", "0:v:0", "-vf", `select=eq(n\\,${index}),scale=${columns * sample}:${rows * sample}:flags=area,format=gray`, "-fps_mode", "passthrough", "-frames:v", "1", "-f", "rawvideo", "-"],
    { maxBuffer: 1 << 28 },
  );
  if (run.status !== 0) throw new Error(`cannot decode frame ${index} of ${path}: ${run.stderr}`);
  return numbersOf(run.stdout)[0];
}

// The editor's window as the screen shows it, as PNG bytes.
export async function screenshot(app) {
  return Buffer.from(await app.session.command("GET", "/screenshot"), "base64");
}

// The number shown in the `rect` (in pixels, not necessarily whole) of a PNG picture, such as a
// screenshot; null when that part of it is no such frame.
export function pictureNumber(png, rect) {
  const [x, y, w, h] = [rect.left, rect.top, rect.width, rect.height].map(Math.round);
  if (!(w > 0 && h > 0)) return null;
  const [number] = readBlocks("-", { stdin: png, crop: `crop=${w}:${h}:${x}:${y}` });
  return number;
}

// The number of the frame the editor shows on screen now, read from a screenshot cropped to the
// picture's rectangle; null when the picture there is no frame of such a video.
export async function screenNumber(app) {
  const [shot, rect, ratio] = await Promise.all([screenshot(app), pictureRect(app), app.session.execute("return devicePixelRatio")]);
  return pictureNumber(shot, { left: rect.left * ratio, top: rect.top * ratio, width: rect.width * ratio, height: rect.height * ratio });
}
