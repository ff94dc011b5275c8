// The library's thumbnails in the real program: made with FFmpeg into the desktop's shared
// cache, taken from it when a file manager has made them already, and never given for a video
// outside the media scope.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { crc32 } from "node:zlib";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo, waitFor as until } from "./support/app.mjs";

// The desktop names a thumbnail by the MD5 digest of the file's URI; these paths need no escape
// but the space.
const uriOf = (path) => "file://" + path.replaceAll(" ", "%20");
const thumbnailName = (path) => createHash("md5").update(uriOf(path)).digest("hex") + ".png";

// A PNG file with text chunks after its header, as a file manager writes its thumbnails.
function withTexts(png, texts) {
  const chunks = Object.entries(texts).map(([key, text]) => {
    const body = Buffer.concat([Buffer.from("tEXt"), Buffer.from(key + "\0" + text, "latin1")]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length - 4);
    const check = Buffer.alloc(4);
    check.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, check]);
  });
  const headerEnd = 8 + 8 + 13 + 4;
  return Buffer.concat([png.subarray(0, headerEnd), ...chunks, png.subarray(headerEnd)]);
}

describe("library thumbnails", () => {
  let home, app, cache;
  let faded, plain, premade, outside;
  const run = (script, args) => app.session.execute(script, args);
  // Each tile's name and, once it shows a picture, the picture's size.
  const tiles = () =>
    run(`return Object.fromEntries([...document.querySelectorAll('.video-tile')].map((tile) => {
      const picture = tile.querySelector('img.video-tile-preview');
      return [tile.querySelector('.video-tile-name').textContent, picture?.naturalWidth ? picture.naturalWidth + 'x' + picture.naturalHeight : null];
    }))`);

  before(async () => {
    home = makeHome();
    cache = join(home.home, ".cache/thumbnails");
    faded = join(home.videos, "fade in.mp4");
    const made = spawnSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=3",
      "-vf", "fade=in:st=0:d=2", "-c:v", "libx264", "-bf", "2", "-g", "15", "-pix_fmt", "yuv420p", faded]);
    assert.equal(made.status, 0);
    plain = makeVideo(join(home.videos, "trips/plain.mp4"), { seconds: 1, audio: false });

    // A file FFmpeg cannot read, with the thumbnail a file manager made of it earlier: 200 by 20,
    // a size FFmpeg's picture of any video here would not have.
    premade = join(home.videos, "premade.mp4");
    writeFileSync(premade, "no video inside");
    utimesSync(premade, 1_650_000_000, 1_650_000_000);
    const picture = spawnSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "color=magenta:size=200x20",
      "-frames:v", "1", "-c:v", "png", "-f", "image2pipe", "pipe:1"], { maxBuffer: 1 << 20 });
    mkdirSync(join(cache, "large"), { recursive: true, mode: 0o700 });
    writeFileSync(join(cache, "large", thumbnailName(premade)),
      withTexts(picture.stdout, { "Thumb::URI": uriOf(premade), "Thumb::MTime": "1650000000" }), { mode: 0o600 });

    // Listed through a link in the video folder, but the video itself lies outside every scope.
    outside = makeVideo(join(home.home, "elsewhere/outside.mp4"), { seconds: 1, audio: false });
    symlinkSync(outside, join(home.videos, "linked.mp4"));

    app = await App.start(home);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("shows thumbnails made with FFmpeg into the desktop's cache, and those found there as they are", async () => {
    await until(async () => {
      const shown = await tiles();
      return shown["fade in.mp4"] && shown["plain.mp4"] && shown["premade.mp4"];
    }, "the thumbnails", 60000);
    const shown = await tiles();
    assert.equal(shown["fade in.mp4"], "256x144");
    assert.equal(shown["plain.mp4"], "256x192");
    assert.equal(shown["premade.mp4"], "200x20");

    // Made where the file manager looks, carrying the file's URI and time.
    const made = readFileSync(join(cache, "large", thumbnailName(faded)));
    assert.ok(made.includes(Buffer.from("Thumb::URI\0" + uriOf(faded))));
    assert.ok(made.includes(Buffer.from("Thumb::MTime\0" + Math.floor(statSync(faded).mtimeMs / 1000))));
    assert.equal(statSync(join(cache, "large", thumbnailName(faded))).mode & 0o777, 0o600);
    // The file manager's picture was used as it was: FFmpeg never looked at the file, or it
    // would have left a failure record.
    assert.equal(existsSync(join(cache, "fail")) && readdirSync(join(cache, "fail"), { recursive: true }).some((name) => name.endsWith(thumbnailName(premade))), false);
  });

  it("gives no picture for a video outside the media scope", async () => {
    await until(async () => (await tiles())["plain.mp4"], "the other thumbnails", 60000);
    assert.equal((await tiles())["linked.mp4"], null);
    assert.equal(await run("return document.querySelector('.video-tile-preview:not(img)') !== null"), true);
    const asked = await app.shell("thumbnail.get", { path: outside, order: 1 });
    assert.equal(asked.err, "path not allowed: " + outside);
    assert.equal(existsSync(join(cache, "large", thumbnailName(outside))), false);
    assert.equal(existsSync(join(cache, "large", thumbnailName(join(home.videos, "linked.mp4")))), false);
  });

  it("asks for no picture again when the page is sorted", async () => {
    const requests = () => run("return performance.getEntriesByType('resource').filter((entry) => entry.name.includes('?thumbnail=')).length");
    const before = await requests();
    assert.ok(before >= 3);
    await app.session.execute("document.querySelector('button[title=\"Descending\"]').click()");
    await until(async () => run("return document.querySelector('button[title=\"Ascending\"]') !== null"), "the other direction");
    await until(async () => (await tiles())["plain.mp4"], "the thumbnails after sorting");
    assert.equal(await requests(), before);
  });
});
