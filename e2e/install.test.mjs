// Installing FFmpeg from a release laid out as the published static builds are: one top folder
// with the executables under bin/, and one digest list for every file of the release.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, makeHome } from "./support/app.mjs";
import { click, location, realFfmpeg, until } from "./support/exports.mjs";

const archiveName = "ffmpeg-master-latest-linux64-gpl.tar.xz";

function sha256(path) {
  return spawnSync("sha256sum", [path], { encoding: "utf8" }).stdout.split(" ")[0];
}

// The release folder as served: the archive and checksums.sha256. `listArchive` false leaves the
// archive's own line out of the list.
function publishRelease(folder, { listArchive }) {
  const top = join(folder, "content", "ffmpeg-master-latest-linux64-gpl");
  mkdirSync(join(top, "bin"), { recursive: true });
  mkdirSync(join(top, "doc"), { recursive: true });
  writeFileSync(join(top, "LICENSE.txt"), "GNU General Public License\n");
  writeFileSync(join(top, "doc", "ffmpeg.html"), "<html></html>\n");
  for (const tool of ["ffmpeg", "ffprobe"]) {
    writeFileSync(join(top, "bin", tool), `#!/bin/sh\nexec '${realFfmpeg.replace(/ffmpeg$/, tool)}' "$@"\n`);
    chmodSync(join(top, "bin", tool), 0o755);
  }
  const archive = join(folder, archiveName);
  const packed = spawnSync("tar", ["-cJf", archive, "-C", join(folder, "content"), "ffmpeg-master-latest-linux64-gpl"]);
  if (packed.status !== 0) throw new Error("cannot pack the release");
  const others = [
    ["ffmpeg-master-latest-linuxarm64-gpl.tar.xz", "a"],
    ["ffmpeg-master-latest-linux64-lgpl.tar.xz", "b"],
    ["ffmpeg-master-latest-win64-gpl.zip", "c"],
  ].map(([name, digit]) => `${digit.repeat(64)}  ${name}\n`);
  const lines = listArchive ? [others[0], `${sha256(archive)}  ${archiveName}\n`, ...others.slice(1)] : others;
  writeFileSync(join(folder, "checksums.sha256"), lines.join(""));
  return { archiveUrl: "file://" + archive, digestUrl: "file://" + join(folder, "checksums.sha256") };
}

describe("ffmpeg installation from a published release", () => {
  let home, app, program, releaseFolder, release;

  before(async () => {
    home = makeHome();
    program = join(home.home, "program");
    mkdirSync(program);
    releaseFolder = join(home.home, "release");
    release = publishRelease(releaseFolder, { listArchive: false });
    app = await App.start(home, {
      env: {
        // Neither beside the program nor on the search path under this name.
        SNIBO_TEST_FFMPEG_SEARCH_NAME: "snibo-test-no-ffmpeg",
        SNIBO_TEST_EXECUTABLE_FOLDER: program,
        SNIBO_TEST_RELEASE_URL: release.archiveUrl,
        SNIBO_TEST_DIGEST_URL: release.digestUrl,
      },
    });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  it("refuses an archive the digest list has no line for, then installs bin/ from one it lists", async () => {
    const gateText = () => app.session.execute("return document.querySelector('.ffmpeg-gate')?.innerText ?? ''");
    await until(async () => (await gateText()).includes("install ffmpeg for me"), "the gate");

    assert.deepEqual(await app.invoke("install_ffmpeg", {}), { err: "Failed to download ffmpeg" });
    assert.ok(existsSync(join(program, archiveName)), "the refused archive stays");
    assert.ok(!existsSync(join(program, "ffmpeg")));

    publishRelease(releaseFolder, { listArchive: true });
    await click(app, ".ffmpeg-gate button");
    await until(async () => (await gateText()).includes("ffmpeg is ready!"), "the installation", 60000);
    assert.deepEqual(readdirSync(program).sort(), ["ffmpeg", "ffprobe"]);
    assert.deepEqual(await app.invoke("is_ffmpeg_installed", {}), { ok: true });
    const version = spawnSync(join(program, "ffmpeg"), ["-version"], { encoding: "utf8" });
    assert.match(version.stdout, /^ffmpeg version/);

    await click(app, ".ffmpeg-gate button");
    await until(() => app.session.execute("return document.querySelector('.ffmpeg-gate') === null"), "the gate to step aside");
    assert.equal(await location(app), "/videos");
  });
});
