// The desktop host end to end: window, embedded page, commands, media, grants, permitted operations.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, bridgePath, makeHome, makeVideo } from "./support/app.mjs";

// Loads a file into a video element through its media URL; resolves with its duration, or the
// text "error" when the view may not load it.
const loadVideo = `
  const video = document.createElement("video");
  video.preload = "auto";
  video.muted = true;
  document.body.append(video);
  const loaded = new Promise((resolve) => {
    video.onloadedmetadata = () => resolve(video.duration);
    video.onerror = () => resolve("error");
  });
  video.src = window.__sniboMediaBase + encodeURIComponent(args[0]);
  const result = await loaded;
  if (result !== "error" && args[1] !== undefined) {
    const seeked = new Promise((resolve) => (video.onseeked = resolve));
    video.currentTime = args[1];
    await seeked;
    const position = video.currentTime;
    video.remove();
    return { duration: result, position };
  }
  video.remove();
  return result;`;

describe("desktop host", () => {
  let home, app, video, outside;

  before(async () => {
    home = makeHome();
    video = makeVideo(join(home.videos, "holiday", "clip one.mp4"), { seconds: 2 });
    outside = makeVideo(join(home.home, "elsewhere", "outside.mp4"), { seconds: 1 });
    app = await App.start(home);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("opens the window titled snibo with the page loaded from the embedded assets", async () => {
    assert.equal(await app.session.title(), "snibo");
    assert.match(await app.session.url(), /^snibo:\/\/app\//);
    assert.equal(await app.session.execute("return document.getElementById('root') !== null"), true);
  });

  it("answers every command from the page as snibo-bridge does", async () => {
    const requests = [
      ["filestat", { filename: video }],
      ["filestat", { filename: join(home.home, "missing.mp4") }],
      ["filestat", {}],
      ["showfile", { filename: join(home.home, "missing.mp4") }],
      ["Filestat", { filename: video }],
      ["is_ffmpeg_installed", { any: 1 }],
      ["vid_to_img", { input: video, output: join(home.home, "s.png"), time: "0us", x: 0, y: "0", w: "1", h: "1" }],
      ["vid_to_img", { input: join(home.home, "missing.mp4"), output: "o.png", time: "0us", x: "0", y: "0", w: "1", h: "1" }],
      ["vid_to_clip", { input: video, output: join(home.home, "c.mp4"), start: "0us", duration: "500000us", audio: 1 }],
      ["vid_to_img", { input: video, output: join(home.home, "s.png"), time: "0us", x: "0", y: "0", w: "0.5", h: "0.5" }],
    ];
    const lines = requests.map(([cmd, args], id) => JSON.stringify({ id, cmd, args })).join("\n") + "\n";
    const bridge = spawnSync(bridgePath, [], { input: lines, encoding: "utf8" });
    const expected = new Map(
      bridge.stdout.trim().split("\n").map((line) => {
        const { id, ...reply } = JSON.parse(line);
        return [id, reply];
      }),
    );
    assert.equal(expected.size, requests.length);
    for (const [id, [name, args]] of requests.entries()) {
      assert.deepEqual(await app.invoke(name, args), expected.get(id), name);
    }
  });

  it("plays and seeks a video in the standard video folder through its media URL", async () => {
    const { duration, position } = await app.session.executeAsync(loadVideo, [video, 1.5]);
    assert.ok(Math.abs(duration - 2) < 0.1, `duration ${duration}`);
    assert.ok(Math.abs(position - 1.5) < 0.1, `position ${position}`);
  });

  it("does not load a file outside the media scope", async () => {
    assert.equal(await app.session.executeAsync(loadVideo, [outside]), "error");
  });

  it("refuses operations that are not in the table", async () => {
    for (const op of ["fs.writeFile", "fs.remove", "process.exit", "window.setSize", "clipboard.read"]) {
      assert.match((await app.shell(op)).err, /not permitted/, op);
    }
    assert.match((await app.shell("shell.open", { target: "javascript:alert(1)" })).err, /not allowed/);
    assert.match((await app.shell("fs.readDir", { path: home.home })).err, /not allowed/);
  });

  it("lists the video folder recursively", async () => {
    const { ok } = await app.shell("fs.readDir", { path: home.videos, recursive: true });
    assert.deepEqual(ok, [
      {
        path: join(home.videos, "holiday"),
        name: "holiday",
        children: [{ path: video, name: "clip one.mp4" }],
      },
    ]);
  });

  it("grants a file dropped on the window and tells the page", async () => {
    const dropped = makeVideo(join(home.home, "dropped", "drop.mp4"), { seconds: 1 });
    const paths = await app.session.executeAsync(
      `const heard = new Promise((resolve) => window.addEventListener("snibo:file-drop", (e) => resolve(e.detail.paths), { once: true }));
       await window.webkit.messageHandlers.snibo.postMessage({ kind: "shell", op: "test.drop", args: { paths: args } });
       return heard;`,
      [dropped],
    );
    assert.deepEqual(paths, [dropped]);
    assert.match(await app.session.url(), /^snibo:\/\/app\//);
    assert.ok(typeof (await app.session.executeAsync(loadVideo, [dropped])) === "number");
  });

  it("keeps the page's local storage across a restart", async () => {
    // A key of its own: the interface rewrites "state" whenever it starts.
    await app.session.execute("localStorage.setItem('kept', 'across restarts')");
    await app.restart();
    assert.equal(await app.session.execute("return localStorage.getItem('kept')"), "across restarts");
  });

  it("keeps a grant made through the open dialog across a restart", async () => {
    app.answerNextDialog([outside]);
    assert.deepEqual(await app.shell("dialog.open", {}), { ok: [outside] });
    assert.ok(typeof (await app.session.executeAsync(loadVideo, [outside])) === "number");
    await app.restart();
    assert.ok(typeof (await app.session.executeAsync(loadVideo, [outside])) === "number");
  });
});
