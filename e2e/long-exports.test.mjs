// Long clip exports in the real program with the real FFmpeg: progress on the queue page and in
// the sidebar, cancelling, and quitting while one runs. Nothing half-written is ever left.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo } from "./support/app.mjs";
import { openEditor } from "./support/editor.mjs";
import { click, readLog, reloadWithSettings, until } from "./support/exports.mjs";

// Whether a running process was started with `text` among its arguments.
function anyProcessMentions(text) {
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(text)) return true;
    } catch {
      // ended meanwhile
    }
  }
  return false;
}

describe("long exports", () => {
  let home, app, log, video, out;

  const queuePercents = () =>
    app.session.execute("return [...document.querySelectorAll('.queue-percent')].map((cell) => parseInt(cell.textContent))");
  const sidebarNote = () => app.session.execute("return document.querySelector('.sidebar-note')?.textContent ?? ''");

  async function queueClip(output) {
    app.answerNextDialog(output);
    await click(app, 'button[title="Save clip"]');
  }

  before(async () => {
    home = makeHome();
    out = join(home.home, "out");
    mkdirSync(out);
    log = join(home.home, "events.log");
    // Long enough at this size that encoding it takes many seconds.
    video = makeVideo(join(home.videos, "long.mp4"), { seconds: 90, size: "640x480" });
    app = await App.start(home, { env: { SNIBO_TEST_DIALOG_LOG: log } });
    await reloadWithSettings(app, { openAfterSave: "false", saveAudio: "always" });
    await openEditor(app, video);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("shows a rising percentage, and a cancel leaves no file, no dialog and runs the next export", async () => {
    const [cancelled, next] = [join(out, "cancelled.mp4"), join(out, "next.png")];
    await queueClip(cancelled);
    app.answerNextDialog(next);
    await click(app, 'button[title="Save image"]');

    await click(app, 'a[title="Queue"]');
    const [first] = await until(async () => (await queuePercents()).length === 1 && queuePercents(), "the first percentage");
    const [later] = await until(async () => (await queuePercents())[0] > first && queuePercents(), "a higher percentage", 60000);
    assert.ok(later > first && later < 100, `${first}% then ${later}%`);
    assert.match(await sidebarNote(), /^\d+%$/);
    // FFmpeg writes the clip beside its chosen name until it is whole.
    assert.ok(anyProcessMentions(out), "FFmpeg writes the clip");

    await click(app, 'tbody tr:first-child button[title="Cancel export"]');
    await until(() => existsSync(next), "the next export");
    assert.equal(existsSync(cancelled), false);
    assert.deepEqual(readdirSync(out), ["next.png"]);
    assert.equal(anyProcessMentions(out), false);
    assert.deepEqual(readLog(log).filter((line) => line.dialog === "message"), []);
    await until(async () => (await sidebarNote()) === "", "no percentage once the queue is empty");
  });

  it("quits while a clip exports: no FFmpeg is left and no partial file", async () => {
    await openEditor(app, video);
    const output = join(out, "quit.mp4");
    await queueClip(output);
    await until(() => anyProcessMentions(out), "the export to run");
    // The user confirms the close guard's question; the window closes and the program ends.
    app.answerNextDialog(true);
    await app.shell("test.requestClose").catch(() => {});
    await until(() => app.session.title().then(() => false, () => true), "the window to close");
    await until(() => !anyProcessMentions(out), "FFmpeg to end", 20000);
    assert.deepEqual(readdirSync(out), ["next.png"]);
  });
});
