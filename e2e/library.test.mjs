// The library and settings pages in the real program: scanning the standard video folder and
// folders picked in the settings, the list states, search, sort and paging, and settings that
// survive a restart and a reset.
import assert from "node:assert/strict";
import { mkdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo, waitFor as until } from "./support/app.mjs";
import { sleep } from "./support/environment.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";


// A fixed modification time, in whole seconds, so that the order by date is known.
function touch(path, seconds) {
  utimesSync(path, seconds, seconds);
  return path;
}

describe("library and settings", () => {
  let home, app;
  let standard, folderA, folderB, textOnly, going, many, mesh;
  // clip-NN.mp4 is dated so that the newest is not the last by name.
  const manyDate = (number) => 1_600_000_000 + ((number * 7) % 65);
  const manyNames = Array.from({ length: 65 }, (_, number) => `clip-${String(number).padStart(2, "0")}.mp4`);
  const byDate = [...manyNames].sort((a, b) => manyDate(+a.slice(5, 7)) - manyDate(+b.slice(5, 7)));

  const run = (script, args) => app.session.execute(script, args);
  const element = async (css) => (await app.session.command("POST", "/element", { using: "css selector", value: css }))[elementKey];
  const click = async (css) => app.session.command("POST", `/element/${await element(css)}/click`, {});
  const type = async (css, text) => app.session.command("POST", `/element/${await element(css)}/value`, { text });
  const selectAll = async () => {
    const keys = [{ type: "keyDown", value: "\uE009" }, { type: "keyDown", value: "a" }, { type: "keyUp", value: "a" }, { type: "keyUp", value: "\uE009" }];
    await app.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: keys }] });
    await app.session.command("DELETE", "/actions");
  };
  const location = () => run("return location.pathname + location.search");
  const names = () => run("return [...document.querySelectorAll('.video-tile-name')].map((name) => name.textContent)");
  const count = () => run("return document.querySelector('.library-count')?.textContent");
  const bodyText = () => run("return document.querySelector('.library > :not(.page-header)')?.textContent");
  const stored = async () => JSON.parse(await run("return localStorage.getItem('state')"));
  const folderButtons = () => run("return [...document.querySelectorAll('.settings-folder')].map((button) => button.textContent.trim())");

  async function openLibrary() {
    await click('a[title="Videos"]');
    await until(() => run("return document.querySelector('.library') !== null"), "the library page");
  }

  async function openSettings() {
    await click('a[title="Settings"]');
    await until(() => run("return document.querySelector('.settings') !== null"), "the settings page");
  }

  // Refreshes, then waits until the scan is over and the page, read in one go, passes `check`.
  // The state must hold twice in a row: a scan that empties the list starts the page's own
  // scan of an empty library right after it.
  async function refreshUntil(check, what) {
    await click('button[title="Refresh videos"]');
    const tiles = "[...document.querySelectorAll('.video-tile-name')].map((name) => name.textContent)";
    const settled = () => run(`const names = ${tiles}; return document.querySelector('.spinner') === null && (${check})`);
    return until(async () => (await settled()) && (await sleep(300), await settled()), what);
  }

  // Replaces the configured folders with those the folder dialog is told to answer.
  async function pickFolders(...folders) {
    await openSettings();
    while ((await folderButtons()).length) await click(".settings-folder");
    app.answerNextDialog(folders);
    await click(".settings-add-folder");
    await until(async () => (await folderButtons()).length === folders.length, "the picked folders");
    assert.deepEqual(await folderButtons(), folders);
  }

  before(async () => {
    home = makeHome();
    standard = home.videos;
    makeVideo(join(standard, "top.mp4"), { seconds: 1 });
    makeVideo(join(standard, "trips", "deep", "far.mp4"), { seconds: 1 });
    writeFileSync(join(standard, "notes.txt"), "not a video");

    folderA = join(home.home, "clips a");
    folderB = join(home.home, "clips-b");
    for (const path of [
      makeVideo(join(folderA, "a1.mp4"), { seconds: 1 }),
      makeVideo(join(folderA, "sub", "a2.mp4"), { seconds: 1 }),
      makeVideo(join(folderB, "b1.mp4"), { seconds: 1 }),
    ])
      touch(path, 1_500_000_000);

    textOnly = join(home.home, "text only");
    mkdirSync(join(textOnly, "empty"), { recursive: true });
    writeFileSync(join(textOnly, "readme.txt"), "no videos here");

    going = join(home.home, "going");
    makeVideo(join(going, "soon gone.mp4"), { seconds: 1 });

    // Listing and status need no real media: empty files with a video extension will do.
    many = join(home.home, "many");
    mkdirSync(many);
    manyNames.forEach((name, number) => {
      writeFileSync(join(many, name), "");
      touch(join(many, name), manyDate(number));
    });

    // Eight folders each linking to the other seven, and a Latin-1 name beside them.
    mesh = join(home.home, "mesh");
    for (let from = 0; from < 8; from++) {
      mkdirSync(join(mesh, `m${from}`), { recursive: true });
      writeFileSync(join(mesh, `m${from}`, `v${from}.mp4`), "");
      for (let to = 0; to < 8; to++) if (to !== from) symlinkSync(`../m${to}`, join(mesh, `m${from}`, `to${to}`));
    }
    writeFileSync(Buffer.concat([Buffer.from(join(mesh, "caf")), Buffer.from([0xe9]), Buffer.from(".mp4")]), "");

    app = await App.start(home);
    await until(() => run("return document.querySelector('.library') !== null"), "the library page");
  });

  after(async () => {
    await app?.stop();
    try {
      home?.remove();
    } catch {
      // WebKit's helper processes may still be writing their caches; the folder is temporary.
    }
  });

  it("scans the standard video folder with its sub-folders when no folder is set", async () => {
    await until(async () => (await names()).length === 2, "two tiles");
    assert.deepEqual((await names()).sort(), ["far.mp4", "top.mp4"]);
    assert.equal(await count(), "2 /\u00a02");
    const links = await run("return [...document.querySelectorAll('a.video-tile')].map((tile) => tile.getAttribute('href'))");
    assert.deepEqual(
      links.sort(),
      [`${standard}/./top.mp4`, `${standard}/./trips/deep/far.mp4`].map((path) => "/edit?v=" + encodeURIComponent(path)).sort(),
    );
    assert.equal((await app.shell("window.state")).ok.title, "snibo | videos");

    // The thumbnails load, without any grant beneath the standard folder.
    await until(() => run("return [...document.querySelectorAll('.video-tile-preview')].every((picture) => picture.naturalWidth > 0)"), "the thumbnails", 60000);

    // The folder button opens the file manager, not the editor.
    await run("document.querySelector('.video-tile-folder').click()");
    await sleep(300);
    assert.equal(await location(), "/videos");
  });

  it("keeps the list after the folders change, and lists them folder by folder on refresh", async () => {
    await pickFolders(folderA, folderB);
    await openLibrary();
    assert.deepEqual((await names()).sort(), ["far.mp4", "top.mp4"]);

    await refreshUntil("names.length === 3", "three tiles");
    // Equal dates: ascending order by date is the scan's own order.
    await click('button[title="Descending"]');
    await until(async () => (await run("return document.querySelector('button[title=\"Ascending\"]') !== null")), "ascending");
    const listed = await names();
    assert.deepEqual(listed.slice(0, 2).sort(), ["a1.mp4", "a2.mp4"]);
    assert.equal(listed[2], "b1.mp4");
    await click('button[title="Ascending"]');

    // A video directly inside a picked folder gets its thumbnail.
    const preview = `.video-tile[href="/edit?v=${encodeURIComponent(join(folderA, "a1.mp4"))}"] .video-tile-preview`;
    await until(() => run(`return document.querySelector('${preview}').naturalWidth > 0`), "the thumbnail in a picked folder", 60000);
  });

  it("says there are no videos for a folder with only a text file and an empty folder", async () => {
    await pickFolders(textOnly);
    await openLibrary();
    await refreshUntil("names.length === 0", "no tiles");
    assert.equal(await bodyText(), "No videos ¯\\_(ツ)_/¯");
    assert.equal(await count(), "0 /\u00a00");
  });

  it("shows the failure when a configured folder has gone, keeping the previous list", async () => {
    await pickFolders(going);
    await openLibrary();
    await refreshUntil("names.join() === 'soon gone.mp4'", "the video in the folder");

    rmSync(going, { recursive: true });
    await refreshUntil("document.querySelector('.library-error') !== null", "the error");
    const shown = await run("return [document.querySelector('.library-error p').textContent, document.querySelector('.library-error pre').textContent]");
    assert.equal(shown[0], "Failed to load videos :(");
    assert.match(shown[1], /\S/);

    // Leaving and coming back shows the list of the last scan that worked, without a new scan.
    await openSettings();
    await openLibrary();
    assert.deepEqual(await names(), ["soon gone.mp4"]);
  });

  it("searches, sorts and pages a library of 65 videos", async () => {
    await pickFolders(many);
    await openLibrary();
    await refreshUntil("document.querySelector('.library-count').textContent === '65 /\\u00a065'", "65 videos");

    // Newest first by default, then oldest first, then by title.
    assert.deepEqual(await names(), [...byDate].reverse().slice(0, 30));
    await click('button[title="Descending"]');
    await until(async () => (await names())[0] === byDate[0], "the oldest first");
    await click('select option[value="title"]');
    await until(async () => (await names())[0] === "clip-00.mp4", "by title");
    assert.equal((await stored()).sort, "title");
    await click('select option[value="mtime"]');
    await click('button[title="Ascending"]');
    await until(async () => (await names())[0] === byDate[64], "the newest first");

    // Three pages, the third with 5 videos.
    const pager = () =>
      run(`return [...document.querySelectorAll('.pager-button')]
        .map((button) => (button.disabled ? "-" : button.textContent.trim() || "*"))`);
    assert.deepEqual(await pager(), ["-", "-", "-", "-", "1", "2", "3", "-", "*"]);
    // The route changes first and the page is drawn after it: wait for both.
    const shownAt = (page) =>
      until(
        async () => (await location()) === `/videos/${page}` && (await run("return document.querySelector('.pager-current').textContent")) === String(page + 1),
        `page ${page + 1}`,
      );
    const go = async (title, page) => {
      await click(`button[title="${title}"]`);
      await shownAt(page);
    };
    await go("Next page", 1);
    await go("Next page", 2);
    assert.equal((await names()).length, 5);
    assert.deepEqual(await pager(), ["*", "-", "1", "2", "3", "-", "-", "-", "-"]);

    // One page back lands at the bottom of that page; any other change at the top.
    await go("Previous page", 1);
    assert.ok((await run("return window.scrollY")) > 0);
    await go("Previous page", 0);
    assert.ok((await run("return window.scrollY")) > 0);
    await go("Next page", 1);
    assert.equal(await run("return window.scrollY"), 0);

    // The current page's button asks for a page number.
    const jump = async (answer) => {
      await click('button[title="Jump to page"]');
      await until(() => app.session.command("GET", "/alert/text").then((text) => text === "Enter a page number", () => false), "the prompt");
      if (answer === null) return app.session.command("POST", "/alert/dismiss", {});
      await app.session.command("POST", "/alert/text", { text: answer });
      await app.session.command("POST", "/alert/accept", {});
    };
    await jump("99");
    await shownAt(2);
    await jump("2");
    await shownAt(1);
    await jump(null);
    await sleep(300);
    assert.equal(await location(), "/videos/1");

    // Typing goes to the first page without adding history entries.
    await type(".library-search input", "clip-6");
    await until(async () => (await location()) === "/videos/0?q=clip-6", "the query in the route");
    assert.equal(await count(), "05 /\u00a065");
    await run("history.back()");
    await until(async () => (await location()) === "/videos/2", "the entry before the search");

    // A query with & and # reads back whole when the page is entered again through the history.
    await app.session.command("POST", `/element/${await element(".library-search input")}/clear`, {});
    await type(".library-search input", "64 & #clip");
    await until(async () => (await count()) === "01 /\u00a065", "one match");
    await openSettings();
    await run("history.back()");
    await until(async () => (await count()) === "01 /\u00a065", "the search again");
    assert.equal(await run("return document.querySelector('.library-search input').value"), "64 & #clip");
    assert.deepEqual(await names(), ["clip-64.mp4"]);
  });

  it("stores what the page size field holds, marking a negative size invalid", async () => {
    await openSettings();
    const field = 'input[type="number"]';
    // Select all, then type: the lone "-" is no number yet and is not written.
    await click(field);
    await selectAll();
    await type(field, "-5");
    await until(async () => (await stored()).itemsPerPage === -5, "-5 stored");
    assert.equal(await run(`return document.querySelector('${field}').matches(':invalid')`), true);
    assert.equal(await run(`return getComputedStyle(document.querySelector('${field}')).borderTopColor`), "rgb(255, 0, 0)");

    await selectAll();
    await type(field, "\uE003");
    await until(async () => (await stored()).itemsPerPage === 0, "0 stored");
    assert.equal(await run(`return document.querySelector('${field}').value`), "0");

    // The library, created again, shows one video a page.
    await openLibrary();
    await until(async () => (await names()).length === 1, "one tile");
    assert.equal(await run("return document.querySelector('.pager-last').textContent"), "... 65");
  });

  it("keeps the settings across a restart, and resets them only when the question is answered yes", async () => {
    await openSettings();
    for (const [setting, value] of [["theme", "dark"], ["font", "boring"], ["saveAudio", "never"], ["openAfterSave", "folder"]]) {
      await click(`input[name="${setting}"][value="${value}"]`);
    }
    const css = ".settings-rows { outline: 3px solid rgb(1, 2, 3); }";
    await type(".settings-css", css);
    await until(async () => (await run("return getComputedStyle(document.querySelector('.settings-rows')).outlineColor")) === "rgb(1, 2, 3)", "the custom styles applied");

    const expected = {
      theme: "dark",
      font: "boring",
      openAfterSave: "folder",
      videoFolders: [many],
      saveAudio: "never",
      itemsPerPage: 0,
      sort: "mtime",
      sortDir: "desc",
      customCss: css,
    };
    assert.deepEqual(await stored(), expected);

    await app.restart();
    // The picked folder is still reachable: the start page scans it.
    await until(async () => (await count()) === "65 /\u00a065", "the library after the restart");
    await openSettings();
    assert.deepEqual(await stored(), expected);
    const checked = () => run("return [...document.querySelectorAll('.settings-choices input:checked')].map((input) => input.value)");
    assert.deepEqual(await checked(), ["dark", "boring", "never", "folder"]);
    assert.deepEqual(await folderButtons(), [many]);
    assert.equal(await run("return document.querySelector('.settings-css').value"), css);

    app.answerNextDialog(false);
    await click('button[title="Reset settings"]');
    await sleep(500);
    assert.deepEqual(await stored(), expected);

    app.answerNextDialog(true);
    await click('button[title="Reset settings"]');
    await until(async () => (await folderButtons()).length === 0, "the folders cleared");
    assert.deepEqual(await checked(), ["auto", "pelto", "always", "true"]);
    assert.equal(await run("return document.querySelector('input[type=\"number\"]').value"), "30");
    assert.equal(await run("return document.querySelector('.settings-css').value"), "");
    assert.equal(
      await run("return localStorage.getItem('state')"),
      '{"theme":"auto","font":"pelto","openAfterSave":"true","videoFolders":[],"saveAudio":"always","itemsPerPage":30,"sort":"mtime","sortDir":"desc","customCss":""}',
    );
  });

  it("lists a mesh of folder links once each, and leaves out a name that is not UTF-8", async () => {
    // Scrolled to the top first: the last test may have left the settings scrolled down, with the
    // add button under the page header.
    await openSettings();
    await run("window.scrollTo(0, 0)");
    await pickFolders(mesh);
    await openLibrary();
    await refreshUntil("names.length === 8", "the eight videos of the mesh");
    assert.deepEqual((await names()).sort(), ["v0.mp4", "v1.mp4", "v2.mp4", "v3.mp4", "v4.mp4", "v5.mp4", "v6.mp4", "v7.mp4"]);
    assert.equal(await run("return document.querySelector('.library-error')"), null);
  });

  it("comes up with damaged stored settings, and the bad folder can be removed", async () => {
    const deep = "[".repeat(100_000) + "]".repeat(100_000);
    const damaged = `{"theme":${deep},"videoFolders":[{},"${many}"],"itemsPerPage":"7","font":"boring"}`;
    // Loaded again once the script has returned, at the start page, which reads what was stored.
    await run("localStorage.setItem('state', arguments[0]); setTimeout(() => location.assign('/'), 100)", [damaged]);
    await sleep(1000);
    await until(() => run("return document.querySelector('.library') !== null"), "the library page");
    await until(async () => (await count()) === "65 /\u00a065", "the library of the sound folder");
    await openSettings();
    assert.deepEqual(await folderButtons(), [many]);
    assert.deepEqual(await stored(), {
      theme: "auto",
      font: "boring",
      openAfterSave: "true",
      videoFolders: [many],
      saveAudio: "always",
      itemsPerPage: 30,
      sort: "mtime",
      sortDir: "desc",
      customCss: "",
    });
    await click(".settings-folder");
    await until(async () => (await stored()).videoFolders.length === 0, "the folder removed");
    assert.deepEqual(await folderButtons(), []);
  });
});
