// The interface's frame in the real program: routes, redirect, error view, drops, look, settings.
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo, waitFor as until } from "./support/app.mjs";

const pathname = (app) => app.session.execute("return location.pathname + location.search");


// Loads the interface afresh at `path`, as a reload there would.
async function reloadAt(app, path) {
  await app.session.execute("window.leaving = true; location.assign(arguments[0])", [path]);
  await until(
    () => app.session.execute("return !window.leaving && document.querySelector('.app-main, .error-view') !== null"),
    "the page",
  );
}

describe("application frame", () => {
  let home, app, dialogLog;

  before(async () => {
    home = makeHome();
    dialogLog = join(home.home, "dialogs.log");
    app = await App.start(home, { env: { SNIBO_TEST_DIALOG_LOG: dialogLog } });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("starts at the library, and going back does not return to /", async () => {
    await until(async () => (await pathname(app)) === "/videos", "/videos");
    await app.session.execute("history.back()");
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await pathname(app), "/videos");
    assert.equal((await app.shell("window.state")).ok.title, "snibo | videos");
  });

  it("greys the edit entry while no video is open, as a quarter saturation would", async () => {
    const channels = (selector) =>
      app.session.execute(`return getComputedStyle(document.querySelector(arguments[0])).color`, [selector]).then((colour) => {
        const numbers = colour.match(/[\d.]+/g).map(Number);
        return colour.startsWith("color(srgb") ? numbers : numbers.slice(0, 3).map((value) => value / 255);
      });
    const [r, g, b] = await channels("button.sidebar-entry");
    const greyed = await channels(".sidebar-entry-disabled");
    const expected = [0.40975 * r + 0.53625 * g + 0.054 * b, 0.15975 * r + 0.78625 * g + 0.054 * b, 0.15975 * r + 0.53625 * g + 0.304 * b];
    greyed.forEach((value, i) => assert.ok(Math.abs(value - expected[i]) < 0.005, `greyed ${greyed}, expected ${expected}`));
  });

  it("shows the not-found view without the sidebar for a path that matches no route", async () => {
    await reloadAt(app, "/debug/error");
    const text = await until(() => app.session.execute("return document.querySelector('.error-view')?.innerText"), "the error view");
    assert.match(text, /Oops! Something went wrong\.\.\./);
    assert.match(text, /404 - Not Found/);
    assert.match(text, /This page doesn't exist!/);
    assert.equal(await app.session.execute("return document.querySelector('.sidebar')"), null);
    await reloadAt(app, "/videos");
  });

  it("opens only the first of several dropped files", async () => {
    const [first, second, third] = ["a one.mp4", "b.mp4", "c.mp4"].map((name) => makeVideo(join(home.home, "drops", name), { seconds: 1 }));
    await app.shell("test.drop", { paths: [first, second, third] });
    const location = await until(async () => {
      const current = await pathname(app);
      return current.startsWith("/edit") && current;
    }, "the editor");
    assert.equal(new URLSearchParams(location.slice("/edit".length)).get("v"), first);
  });

  it("does not open a dropped file the player cannot play", async () => {
    await reloadAt(app, "/videos");
    const notes = join(home.home, "notes.txt");
    writeFileSync(notes, "not a video");
    app.answerNextDialog(null);
    await app.shell("test.drop", { paths: [notes] });
    const logged = await until(() => existsSync(dialogLog) && readFileSync(dialogLog, "utf8").trim(), "the message");
    assert.deepEqual(JSON.parse(logged.split("\n").at(-1)), {
      dialog: "message",
      options: { text: "File is not a supported video format :(", kind: "error" },
    });
    assert.equal(await pathname(app), "/videos");
  });

  it("draws the theme and the custom styles, which only pages apply, and keeps settings across a restart", async () => {
    const ground = () => app.session.execute("return getComputedStyle(document.documentElement).backgroundColor");
    const entryColour = () =>
      app.session.execute("return getComputedStyle(document.querySelector('.sidebar-entry:not(.active)')).color");
    const store = (settings) => app.session.execute("localStorage.setItem('state', arguments[0])", [JSON.stringify(settings)]);

    await store({ theme: "light" });
    await reloadAt(app, "/videos");
    assert.equal(await ground(), "rgb(221, 213, 221)");
    await store({ theme: "dark", customCss: ":root { --color-primary-rgb: 1, 2, 3; }" });
    await reloadAt(app, "/videos");
    assert.equal(await ground(), "rgb(15, 5, 20)");
    assert.equal(await entryColour(), "rgb(1, 2, 3)");
    await reloadAt(app, "/edit?v=" + encodeURIComponent(join(home.videos, "none.mp4")));
    // The FFmpeg gate is a page too while it asks; the editor shows once it has stepped aside.
    await until(() => app.session.execute("return !document.querySelector('.ffmpeg-gate')"), "the gate to pass");
    assert.equal(await entryColour(), "rgb(220, 56, 160)");

    await app.restart();
    assert.equal(await ground(), "rgb(15, 5, 20)");
    // The whole object, defaults filled in, was written back when the settings loaded.
    assert.equal(
      await app.session.execute("return localStorage.getItem('state')"),
      '{"theme":"dark","font":"pelto","openAfterSave":"true","videoFolders":[],"saveAudio":"always","itemsPerPage":30,"sort":"mtime","sortDir":"desc","customCss":":root { --color-primary-rgb: 1, 2, 3; }"}',
    );
  });
});
