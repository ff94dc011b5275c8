// The interface's frame in the real program: routes, redirect, error view, drops, look, settings.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo } from "./support/app.mjs";

const pathname = (app) => app.session.execute("return location.pathname + location.search");

async function until(check, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Loads the interface afresh at `path`, as a reload there would.
async function reloadAt(app, path) {
  await app.session.execute("location.assign(arguments[0])", [path]);
  await until(async () => (await app.session.execute("return document.readyState")) === "complete", "the page");
}

describe("application frame", () => {
  let home, app;

  before(async () => {
    home = makeHome();
    app = await App.start(home);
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
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await pathname(app), "/videos");
  });
});
