// The desktop host end to end: window, embedded page, commands, media, grants, permitted operations.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, bridgePath, makeHome, makeVideo } from "./support/app.mjs";
import { makeLargeFolder, recordOpenedPaths } from "./support/desktop.mjs";

// Loads a file into a video element through its media URL, or through the player's address when
// args[2] is "player"; resolves with its duration, or the text "error" when the view may not
// load it.
const loadVideo = `
  const video = document.createElement("video");
  video.preload = "auto";
  video.muted = true;
  document.body.append(video);
  const loaded = new Promise((resolve) => {
    video.onloadedmetadata = () => resolve(video.duration);
    video.onerror = () => resolve("error");
  });
  video.src = (args[2] === "player" ? window.__sniboPlayerBase : window.__sniboMediaBase) + encodeURIComponent(args[0]);
  const result = await loaded;
  if (result !== "error" && typeof args[1] === "number") {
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
  let home, app, video, outside, opener;

  before(async () => {
    home = makeHome();
    opener = recordOpenedPaths(home);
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
    // In the program's environment, so that its reveal opens nothing on the desktop running the tests.
    const bridge = spawnSync(bridgePath, [], { input: lines, encoding: "utf8", env: app.env() });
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

  it("plays and seeks a video in the standard video folder through its media URL and its player address", async () => {
    for (const door of ["server", "player"]) {
      const { duration, position } = await app.session.executeAsync(loadVideo, [video, 1.5, door]);
      assert.ok(Math.abs(duration - 2) < 0.1, `${door}: duration ${duration}`);
      assert.ok(Math.abs(position - 1.5) < 0.1, `${door}: position ${position}`);
    }
  });

  it("does not load a file outside the media scope, nor one under a wrong token", async () => {
    assert.equal(await app.session.executeAsync(loadVideo, [outside]), "error");
    assert.equal(await app.session.executeAsync(loadVideo, [outside, null, "player"]), "error");
    const wrongToken = `
      const video = document.createElement("video");
      const failed = new Promise((resolve) => { video.onloadedmetadata = () => resolve("loaded"); video.onerror = () => resolve("error"); });
      video.src = window.__sniboPlayerBase.replace(/[0-9a-f]{8}[/]$/, "00000000/") + encodeURIComponent(args[0]);
      return failed;`;
    assert.equal(await app.session.executeAsync(wrongToken, [video]), "error");
  });

  it("refuses operations that are not in the table", async () => {
    for (const op of ["fs.writeFile", "fs.remove", "process.exit", "window.setSize", "clipboard.read"]) {
      assert.match((await app.shell(op)).err, /not permitted/, op);
    }
    assert.match((await app.shell("shell.open", { target: "javascript:alert(1)" })).err, /not allowed/);
    assert.match((await app.shell("fs.readDir", { path: home.home })).err, /not allowed/);
  });

  it("opens files and folders by their file targets whatever their names hold, and says why one cannot be", async () => {
    const base = join(home.home, "to open");
    const folder = join(base, "a%20b");
    mkdirSync(folder, { recursive: true });
    const files = ["c#d.mp4", "100% sure.mp4", "two  spaces %41.mp4", "été 日本 видео.mp4"].map((name) => join(base, name));
    for (const file of files) writeFileSync(file, "not a video");
    for (const path of [folder, ...files]) {
      assert.deepEqual(await app.shell("shell.open", { target: `file://${path}` }), { ok: null }, path);
      await opener.waitUntilOpened([path]);
    }
    const missing = join(base, "missing #1.mp4");
    assert.match((await app.shell("shell.open", { target: `file://${missing}` })).err, /No such file or directory/);
    assert.ok(!opener.opened().includes(missing));
  });

  it("shows a file by opening its folder when no file manager answers", async () => {
    // The program's environment has no session bus.
    const folder = join(home.home, "shown #1 %20 été");
    mkdirSync(folder);
    assert.deepEqual(await app.invoke("showfile", { filename: join(folder, "clip.mp4") }), { ok: null });
    await opener.waitUntilOpened([folder]);
  });

  it("answers a window operation while a folder of 160,000 entries is being listed", async () => {
    const many = makeLargeFolder(join(home.home, "many"));
    app.answerNextDialog([many]);
    assert.deepEqual(await app.shell("dialog.open", { directory: true }), { ok: [many] });
    const answered = await app.session.executeAsync(
      `const post = async (message) => JSON.parse(await window.webkit.messageHandlers.snibo.postMessage(message));
       const order = [];
       const listing = post({ kind: "shell", op: "fs.readDir", args: { path: args[0], recursive: true } });
       const windowState = post({ kind: "shell", op: "window.isFullscreen", args: {} });
       listing.then(() => order.push("listing"));
       windowState.then(() => order.push("window"));
       const [listed, fullscreen] = await Promise.all([listing, windowState]);
       const entries = listed.ok.reduce((count, folder) => count + folder.children.length, 0);
       return { order, folders: listed.ok.length, entries, fullscreen };`,
      [many],
    );
    assert.deepEqual(answered, { order: ["window", "listing"], folders: 160, entries: 160000, fullscreen: { ok: false } });
  });

  it("lists the video folder recursively, with each entry's time and size as filestat gives them", async () => {
    const { ok } = await app.shell("fs.readDir", { path: home.videos, recursive: true });
    const status = async (path) => {
      const [mtime, size] = (await app.invoke("filestat", { filename: path })).ok;
      const own = statSync(path, { bigint: true });
      assert.deepEqual([mtime, size], [Number(own.mtimeNs / 1_000_000n), Number(own.size)]);
      return { mtime, size };
    };
    const folder = join(home.videos, "holiday");
    assert.deepEqual(ok, [
      {
        path: folder,
        name: "holiday",
        ...(await status(folder)),
        children: [{ path: video, name: "clip one.mp4", ...(await status(video)) }],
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
    assert.ok(typeof (await app.session.executeAsync(loadVideo, [outside, null, "player"])) === "number");
    await app.restart();
    assert.ok(typeof (await app.session.executeAsync(loadVideo, [outside, null, "player"])) === "number");
  });
});

describe("desktop host with damaged grants files", () => {
  let home, app, outside;

  before(async () => {
    home = makeHome();
    outside = makeVideo(join(home.home, "elsewhere", "outside.mp4"), { seconds: 1 });
    const data = join(home.home, ".local/share/app.snibo.Snibo");
    mkdirSync(data, { recursive: true });
    // Read up to its NUL byte, this path would be "/", the whole disk.
    writeFileSync(join(data, ".persisted-scope-asset"), JSON.stringify([{ path: "/\u0000nothing", kind: "recursive" }]));
    // A FIFO that no one writes would hold up an ordinary read for good.
    assert.equal(spawnSync("mkfifo", [join(data, ".persisted-scope")]).status, 0);
    app = await App.start(home);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("starts and loads nothing outside the video folder", async () => {
    assert.equal(await app.session.title(), "snibo");
    assert.equal(await app.session.executeAsync(loadVideo, [outside]), "error");
  });
});
