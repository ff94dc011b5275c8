// The export queue and the FFmpeg gate in the real program, with the real FFmpeg.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo } from "./support/app.mjs";
import {
  Key,
  click,
  frameNumberOf,
  location,
  loggingFfmpeg,
  makeNumberedVideo,
  makeRelease,
  pageText,
  pictureRect,
  pointerDrag,
  pressKeys,
  probe,
  readLog,
  rectOf,
  until,
  reloadWithSettings,
} from "./support/exports.mjs";

const sourceFrame = 1 / 30;

const fixedLines = "Failed to save file.\nThere may be more details in the console.\n\n";

// Opens a video through the sidebar's "Open file" and waits until the player has it; with
// `durationShown`, also until the editor shows that duration, which the timeline needs.
async function openInEditor(app, video, { durationShown } = {}) {
  await until(() => app.session.execute("return document.querySelector('button[title=\"Open file\"]') !== null"), "the sidebar");
  app.answerNextDialog([video]);
  await click(app, 'button[title="Open file"]');
  const encoded = encodeURIComponent(video);
  await until(async () => (await location(app)) === "/edit?v=" + encoded, "the editor");
  await until(
    () =>
      app.session.execute(
        `const v = document.querySelector(".editor-video");
         return v?.src.endsWith(arguments[0]) && v.readyState >= 2 && v.duration > 0;`,
        [encoded],
      ),
    "the video",
    40000,
  );
  if (durationShown) {
    await until(
      () => app.session.execute("return document.querySelector('.time')?.innerText.split(' / ')[1] === arguments[0]", [durationShown]),
      "the editor's duration",
    );
  }
}

async function saveImage(app, output) {
  app.answerNextDialog(output);
  await click(app, 'button[title="Save image"]');
}

const badge = (app) => app.session.execute("return document.querySelector('.sidebar-badge')?.textContent ?? ''");

describe("export queue", () => {
  let home, app, tools, log, hold, video, numbered, out;

  // "start ..." and "end ..." lines of the FFmpeg runs, and the dialogs of one kind.
  const runs = () => readLog(log).filter((line) => typeof line === "string");
  const lastRunEnded = () => runs().at(-1)?.startsWith("end");
  const dialogsOf = (kind) => readLog(log).filter((line) => typeof line === "object" && line.dialog === kind);
  // Output names of runs, as "start NAME" or "end NAME".
  // FFmpeg writes a single file under a hidden name beside the chosen one until it is whole:
  // "/out/.one.partial-k3j9x0ab.png" stands for "/out/one.png".
  const chosenPath = (line) => line.replace(/\/\.([^/]*)\.partial-[a-z0-9]{8}(\.[^./]*)?$/, "/$1$2");
  const runNames = (lines) => lines.map((line) => line.split(" ")[0] + " " + chosenPath(line).split("/").at(-1));
  const queueRows = () =>
    app.session.execute("return [...document.querySelectorAll('tbody tr')].map((row) => [...row.cells].map((cell) => cell.innerText))");

  before(async () => {
    home = makeHome();
    tools = join(home.home, "tools");
    out = join(home.home, "out");
    mkdirSync(out);
    // FFmpeg runs and dialogs write one log, so their order shows.
    log = join(home.home, "events.log");
    hold = join(home.home, "hold");
    loggingFfmpeg(tools, { log, hold });
    video = makeVideo(join(home.videos, "trip.mp4"), { seconds: 3, size: "320x240" });
    numbered = makeNumberedVideo(join(home.videos, "numbered.mp4"));
    app = await App.start(home, { env: { SNIBO_TEST_EXECUTABLE_FOLDER: tools, SNIBO_TEST_DIALOG_LOG: log } });
    // Nothing is opened with other programs after a save.
    await reloadWithSettings(app, { openAfterSave: "false" });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("shows the library at once with FFmpeg present, and an empty queue page", async () => {
    await until(async () => (await location(app)) === "/videos", "the library");
    // The route is the library's from the start; the gate steps aside once FFmpeg is found.
    await until(() => app.session.execute("return document.querySelector('.ffmpeg-gate') === null"), "the gate to step aside");
    await click(app, 'a[title="Queue"]');
    await until(async () => (await pageText(app)).includes("there's nothing in the queue :)"), "the empty queue");
    await until(async () => (await app.shell("window.state")).ok.title === "snibo | queue", "the queue's title");
    assert.equal(await badge(app), "");
  });

  it("saves a still of the frame at the chosen time", async () => {
    await openInEditor(app, numbered);
    await until(() => app.session.execute("return document.querySelector('.exact-frame[data-frame]') !== null"), "the video's frames");
    // Six tenths of the 2 s video forward: 1.2 s, the frame numbered 36.
    for (let step = 0; step < 6; step++) await pressKeys(app, Key.Shift, "\uE014");
    await until(() => app.session.execute("return document.querySelector('.exact-frame')?.dataset.frame === '36'"), "frame 36");
    const still = join(out, "still.png");
    await saveImage(app, still);
    await until(() => existsSync(still) && lastRunEnded(), "the still");
    assert.equal(frameNumberOf(still), 36);
  });

  it("runs three exports queued quickly one at a time in push order", async () => {
    writeFileSync(hold, "");
    const before = runs().length;
    const outputs = ["one", "two", "three"].map((name) => join(out, `${name}.png`));
    for (const output of outputs) await saveImage(app, output);
    await until(async () => (await badge(app)) === "3", "three queued");

    await click(app, 'a[title="Queue"]');
    const rows = await until(async () => (await queueRows()).length === 3 && queueRows(), "the queue table");
    assert.deepEqual(
      rows.map((row) => row[1]),
      outputs,
    );
    assert.deepEqual(
      await app.session.execute("return [...document.querySelectorAll('tbody tr')].map((row) => row.querySelector('[role=progressbar]') !== null)"),
      [true, false, false],
    );
    // Held back, the first has started and the others wait.
    await until(() => runs().length > before, "the first run");
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(runNames(runs().slice(before)), ["start one.png"]);

    rmSync(hold);
    await until(async () => (await pageText(app)).includes("there's nothing in the queue :)"), "the queue to empty");
    assert.deepEqual(runNames(runs().slice(before)), [
      "start one.png",
      "end one.png",
      "start two.png",
      "end two.png",
      "start three.png",
      "end three.png",
    ]);
    for (const output of outputs) assert.ok(existsSync(output), output);
  });

  it("shows FFmpeg's errors in the save error dialog and runs the next export after it", async () => {
    await openInEditor(app, video);
    writeFileSync(hold, "");
    const [first, failing, last] = [join(out, "before.png"), join(out, "unknown.format"), join(out, "after.png")];
    for (const output of [first, failing, last]) await saveImage(app, output);
    await until(async () => (await badge(app)) === "3", "three queued");
    app.answerNextDialog(null);
    rmSync(hold);
    await until(() => existsSync(last) && lastRunEnded(), "the last export");

    const events = readLog(log);
    const message = events.findIndex((line) => line.dialog === "message");
    const { options } = events[message];
    assert.equal(options.title, "Save error");
    assert.equal(options.kind, "error");
    assert.ok(options.text.startsWith(fixedLines), options.text);
    assert.match(options.text.slice(fixedLines.length), /\[error\] Unable to find a suitable output format/);
    // The failed run ends, its dialog is answered, and only then does the next one start.
    assert.ok(events[message - 1].startsWith("end") && chosenPath(events[message - 1]).endsWith(failing), events[message - 1]);
    assert.ok(events[message + 1].startsWith("start") && chosenPath(events[message + 1]).endsWith(last), events[message + 1]);
    assert.ok(existsSync(first));
  });

  it("takes a clip export from opening a video to a cropped clip on disk", async () => {
    for (const [saveAudio, name] of [
      ["always", "with-sound.mp4"],
      ["never", "silent.mp4"],
    ]) {
      await reloadWithSettings(app, { openAfterSave: "false", saveAudio });
      await openInEditor(app, video, { durationShown: "00:03.000" });

      // The range: Shift + press on the seek bar sets its start; dragging the end handle moves the end.
      const bar = await rectOf(app, ".progress");
      await pointerDrag(app, { x: bar.left + bar.width * 0.2, y: bar.top + bar.height / 2, hold: [Key.Shift] });
      const handle = await rectOf(app, ".clip-handle.end");
      // Its left part: at the end of the range, the handle's middle is the window's right edge.
      const [handleX, handleY] = [handle.left + handle.width / 4, handle.top + handle.height / 2];
      await pointerDrag(app, { x: handleX, y: handleY, toX: bar.left + bar.width * 0.7, toY: handleY });

      // The crop: a drag across the middle of the picture.
      const picture = await pictureRect(app);
      const from = { x: picture.left + picture.width * 0.25, y: picture.top + picture.height * 0.25 };
      const to = { x: picture.left + picture.width * 0.75, y: picture.top + picture.height * 0.75 };
      await pointerDrag(app, { ...from, toX: to.x, toY: to.y });
      // The crop box takes the picture's shape when the drag starts: measure the crop across it now.
      const box = await rectOf(app, ".crop");
      const crop = {
        w: (to.x - from.x) / box.width,
        h: (to.y - from.y) / box.height,
      };

      writeFileSync(hold, "");
      const output = join(out, name);
      app.answerNextDialog(output);
      await pressKeys(app, Key.Control, "s");
      await click(app, 'a[title="Queue"]');
      const [row] = await until(async () => (await queueRows()).length === 1 && queueRows(), "the queued clip");
      assert.deepEqual(row.slice(0, 2), [video, output]);
      const [start, end] = row[2].split("-").map((text) => {
        const [minutes, seconds] = text.split(":");
        return Number(minutes) * 60 + Number(seconds);
      });
      assert.ok(Math.abs(start - 0.6) < 0.1 && Math.abs(end - 2.1) < 0.1, row[2]);
      rmSync(hold);
      await until(() => existsSync(output) && lastRunEnded(), "the clip");

      const clip = probe(output);
      // The queue page shows milliseconds: allow for them besides one frame.
      assert.ok(Math.abs(clip.duration - (end - start)) <= sourceFrame + 0.002, `duration ${clip.duration}`);
      assert.ok(Math.abs(clip.width - 320 * crop.w) <= 2, `width ${clip.width}`);
      assert.ok(Math.abs(clip.height - 240 * crop.h) <= 2, `height ${clip.height}`);
      assert.equal(clip.audio, saveAudio === "always");
    }
  });

  it("asks before closing with pending exports, keeps the window on Cancel, and closes at once when empty", async () => {
    await openInEditor(app, video);
    writeFileSync(hold, "");
    const outputs = [join(out, "pending-1.png"), join(out, "pending-2.png")];
    for (const output of outputs) await saveImage(app, output);
    await until(async () => (await badge(app)) === "2", "two queued");

    app.answerNextDialog(false);
    await app.shell("test.requestClose");
    const [question] = await until(() => dialogsOf("confirm").length && dialogsOf("confirm"), "the question");
    assert.deepEqual(question.options, { text: "2 exports are in progress and may be corrupted/aborted.\n\nQuit anyway?" });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await badge(app), "2");

    rmSync(hold);
    await until(() => outputs.every((output) => existsSync(output)), "the pending exports");
    await until(async () => (await badge(app)) === "", "an empty queue");

    // The window may be gone before the reply reaches the test.
    await app.shell("test.requestClose").catch(() => {});
    await until(() => app.session.title().then(() => false, () => true), "the window to close");
    assert.equal(dialogsOf("confirm").length, 1);
  });
});

describe("ffmpeg gate", () => {
  let home, app, installed, video;

  before(async () => {
    home = makeHome();
    installed = join(home.home, "program");
    mkdirSync(installed);
    const release = makeRelease(join(home.home, "release"));
    video = makeVideo(join(home.videos, "dropped.mp4"), { seconds: 1 });
    app = await App.start(home, {
      env: {
        // No FFmpeg beside the program (an empty folder) nor on the search path under this name.
        SNIBO_TEST_FFMPEG_SEARCH_NAME: "snibo-test-no-ffmpeg",
        SNIBO_TEST_EXECUTABLE_FOLDER: installed,
        SNIBO_TEST_RELEASE_URL: release.archiveUrl,
        SNIBO_TEST_DIGEST_URL: release.digestUrl,
      },
    });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("hides every page until FFmpeg is installed from the release and continue is pressed", async () => {
    const gateText = () => app.session.execute("return document.querySelector('.ffmpeg-gate')?.innerText ?? ''");
    await until(async () => (await gateText()).includes("this app requires ffmpeg in order to edit clips."), "the gate");
    assert.match(await gateText(), /snibo setup/);
    assert.equal((await app.shell("window.state")).ok.title, "snibo");

    // The sidebar works, but the page stays hidden.
    await click(app, 'a[title="Queue"]');
    await until(async () => (await location(app)) === "/queue", "/queue");
    assert.match(await gateText(), /install ffmpeg for me/);
    assert.ok(!(await pageText(app)).includes("there's nothing in the queue"));

    // A drop moves to the editor behind the gate.
    await app.shell("test.drop", { paths: [video] });
    await until(async () => (await location(app)).startsWith("/edit"), "the editor route");
    assert.equal(await app.session.execute("return document.querySelector('.editor')"), null);

    await click(app, ".ffmpeg-gate button");
    await until(async () => (await gateText()).includes("ffmpeg is ready!"), "the installation", 60000);
    assert.ok(existsSync(join(installed, "ffmpeg")));
    assert.ok(!existsSync(join(installed, "ffmpeg_release_temp")));
    assert.deepEqual(await app.invoke("is_ffmpeg_installed", {}), { ok: true });

    await click(app, ".ffmpeg-gate button");
    await until(() => app.session.execute("return document.querySelector('.editor-video') !== null"), "the editor");
    assert.equal(await app.session.execute("return document.querySelector('.ffmpeg-gate')"), null);
  });
});
