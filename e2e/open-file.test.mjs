// Files handed to the program as a file manager's "Open with" does: on its command line at start,
// and by a second start while it runs, which gives its file to the running window and ends.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome, makeVideo, programPath, waitFor } from "./support/app.mjs";
import { sleep } from "./support/environment.mjs";

// A session bus of the test's own, through which a second start finds the first.
async function startSessionBus() {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  const [address] = await Promise.race([
    createInterface({ input: daemon.stdout })[Symbol.asyncIterator]().next().then(({ value }) => [value]),
    new Promise((_, reject) => daemon.on("exit", (code) => reject(new Error(`dbus-daemon ended with ${code}`)))),
  ]);
  return { address: address.trim(), stop: () => daemon.kill() };
}

const editorSource = (app) =>
  app.session.execute(`
    const video = document.querySelector(".editor video");
    return video && video.readyState >= 1 ? decodeURIComponent(new URL(location.href).searchParams.get("v")) : null;`);

describe("opening a file given to the program", () => {
  let home, bus, app, first, second;

  before(async () => {
    home = makeHome();
    // Outside the standard video folder: the view may load them only once they are granted.
    first = makeVideo(join(home.home, "elsewhere", "first clip.mp4"), { seconds: 1 });
    second = makeVideo(join(home.home, "other place", "second.mkv"), { seconds: 1 });
    bus = await startSessionBus();
    app = await App.start(home, { env: { DBUS_SESSION_BUS_ADDRESS: bus.address }, args: [first] });
  });

  after(async () => {
    await app?.stop();
    bus?.stop();
    home?.remove();
  });

  it("starts in the editor on the file from its command line, granted as a drop", async () => {
    assert.equal(await waitFor(() => editorSource(app), "the editor on the file"), first);
  });

  it("hands the file of a second start to the running window, which opens it", async () => {
    const later = spawn(programPath, [second], { env: app.env(), stdio: "ignore" });
    // A start that built a window of its own would not end by itself.
    const exitCode = await Promise.race([
      new Promise((resolve) => later.on("exit", resolve)),
      sleep(20000).then(() => later.kill() && "still running"),
    ]);
    assert.equal(exitCode, 0);
    await waitFor(async () => (await editorSource(app)) === second, "the editor on the second file");
  });
});
