// Frame accuracy of the editor in the real program, judged by pictures alone: every frame of
// these videos shows its own number, read back from the screen, from the saved still and from
// every frame of the saved clip.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome } from "./support/app.mjs";
import { box, click, drag, openEditor, pointIn, press, until } from "./support/editor.mjs";
import { clipNumbers, makeFrameCodedVideo, screenNumber, stillNumber, videoKinds } from "./support/frame-code.mjs";

const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

// The number of the frame on screen once the editor shows its exact picture: the overlay marks
// the frame it holds, and the screen shows that frame. With `not`, waits past that frame, which
// may still be shown for a moment after a key that moves off it.
async function shownFrame(app, { not } = {}) {
  let last = {};
  try {
    const shown = await until(async () => {
      const marked = await app.session.execute(`
        const picture = document.querySelector("img.exact-frame[data-frame]");
        if (!picture || picture.hidden || !picture.complete || picture.naturalWidth === 0) return null;
        const style = getComputedStyle(picture);
        return style.display === "none" || style.visibility === "hidden" ? null : Number(picture.dataset.frame);`);
      const screen = await screenNumber(app);
      last = { marked, screen };
      return marked !== null && screen === marked && screen !== not && { number: screen };
    }, "the exact picture", 15000);
    return shown.number;
  } catch {
    const { marked = null, screen = null } = last;
    assert.fail(`no exact picture${not === undefined ? "" : ` after frame ${not}`}: the editor marks frame ${marked}, the screen shows ${screen}`);
  }
}

// Does each step in turn, a key to press or a function, and reads the frame shown after it.
async function framesAfter(app, steps) {
  let at = await shownFrame(app);
  const seen = [];
  for (const step of steps) {
    await (typeof step === "string" ? press(app, step) : step());
    at = await shownFrame(app, { not: at });
    seen.push(at);
  }
  return seen;
}

describe("frame accuracy", () => {
  let home, app, dialogLog;
  const videos = new Map();

  // The texts of the message dialogs shown so far: a failed export shows one.
  const messages = () =>
    existsSync(dialogLog)
      ? readFileSync(dialogLog, "utf8").trim().split("\n").map((line) => JSON.parse(line)).filter((entry) => entry.dialog === "message").map((entry) => entry.options.text)
      : [];

  // Waits until the export queue has written `path`, or a failure was shown.
  async function exported(path) {
    await until(
      async () => messages().length > 0 || (existsSync(path) && (await app.session.execute("return document.querySelector('.sidebar-badge') === null"))),
      `${path} to be written`,
      60000,
    );
    assert.deepEqual(messages(), []);
  }

  // Seeks with a click on the seek bar at `fraction` of its width.
  async function seekTo(fraction) {
    await drag(app, [pointIn(await box(app, ".progress"), fraction)]);
  }

  // Drags the range's handle at `edge` across the seek bar, through `via` to `to` of its width.
  async function dragHandle(edge, via, to) {
    const [bar, handle] = [await box(app, ".progress"), await box(app, `.clip-handle.${edge}`)];
    // The handles stick out over the timeline's ends; they are pressed on their visible half.
    const grip = { x: Math.round(handle.left + handle.width / 2 + (edge === "start" ? 6 : -6)), y: Math.round(handle.top + handle.height / 2) };
    await drag(app, [grip, pointIn(bar, via), pointIn(bar, to)]);
  }

  before(async () => {
    home = makeHome();
    for (const kind of videoKinds) {
      const path = makeFrameCodedVideo(join(home.videos, kind.file), kind);
      videos.set(kind, { path, lastFrame: clipNumbers(path).length - 1 });
    }
    dialogLog = join(home.home, "dialogs.log");
    app = await App.start(home, { env: { SNIBO_TEST_DIALOG_LOG: dialogLog } });
    // Exports are checked by their files; nothing is opened after them.
    await app.session.execute(`localStorage.setItem("state", JSON.stringify({ openAfterSave: "false" })); location.assign("/videos");`);
    await until(async () => (await app.session.execute("return document.readyState")) === "complete", "the page");
    await until(() => app.session.execute("return document.querySelector('.sidebar') !== null"), "the frame");
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  for (const kind of videoKinds) {
    describe(kind.name, () => {
      let lastFrame;

      before(async () => {
        const video = videos.get(kind);
        lastFrame = video.lastFrame;
        await openEditor(app, video.path);
        await until(() => app.session.execute(`return document.querySelector(".editor-video").readyState >= 2`), "the first picture");
      });

      it("steps one frame forward and back from the middle", async () => {
        const [middle, ...seen] = await framesAfter(app, [() => seekTo(0.5), ".", ".", ".", ",", ",", ",", ","]);
        assert.ok(Math.abs(middle - lastFrame / 2) <= lastFrame / 4, `frame ${middle} of 0 to ${lastFrame} is not about the middle`);
        assert.deepEqual([middle, ...seen], [0, 1, 2, 3, 2, 1, 0, -1].map((step) => middle + step));
      });

      it("saves the still of the frame on screen", async () => {
        const [shown] = await framesAfter(app, [() => seekTo(0.37)]);
        const still = join(home.home, `${kind.file}.png`);
        app.answerNextDialog(still);
        await click(app, '.save [title="Save image"]');
        await exported(still);
        assert.equal(stillNumber(still), shown);
      });

      it("saves a clip of exactly the frames from the range's start to its end", async () => {
        const [, , first, last] = await framesAfter(app, [() => dragHandle("start", 0.2, 0.3), () => dragHandle("end", 0.8, 0.7), "[", "]"]);
        assert.ok(last > first, `the range runs from frame ${first} to frame ${last}`);
        const clip = join(home.home, `${kind.file}.clip.mp4`);
        app.answerNextDialog(clip);
        await click(app, '.save [title="Save clip"]');
        await exported(clip);
        assert.deepEqual(clipNumbers(clip), range(first, last));
      });

      it("wraps from the last frame to the first and back", async () => {
        const [, ...seen] = await framesAfter(app, [() => seekTo(0.5), "Ctrl+ArrowLeft", ",", ".", "Ctrl+ArrowRight", "."]);
        assert.deepEqual(seen, [0, lastFrame, 0, lastFrame, 0]);
      });
    });
  }
});
