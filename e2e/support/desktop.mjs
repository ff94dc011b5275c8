// Stand-ins for the desktop around the program: a default application that notes what it is
// asked to open, and folders holding many entries.
import { chmodSync, closeSync, existsSync, mkdirSync, openSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor } from "./environment.mjs";

const openedTypes = ["inode/directory", "video/mp4", "application/octet-stream", "application/x-zerosize", "text/plain"];

// Makes a small script the default application for folders and the usual file types, through
// the home's XDG data and config folders, so that the desktop's own launch runs it with the path
// it was asked to open. Call before the program starts.
export function recordOpenedPaths(home) {
  const folder = join(home.home, "recorder");
  const log = join(folder, "opened");
  const script = join(folder, "record");
  mkdirSync(folder, { recursive: true });
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const applications = join(home.home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, "snibo-recorder.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %f\nMimeType=${openedTypes.join(";")};\n`,
  );
  writeFileSync(
    join(home.home, ".config/mimeapps.list"),
    `[Default Applications]\n${openedTypes.map((type) => `${type}=snibo-recorder.desktop`).join("\n")}\n`,
  );
  // The paths opened so far.
  const opened = () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").slice(0, -1) : []);
  return {
    opened,
    // The application runs on its own once it has been started: its line comes when it comes.
    waitUntilOpened: (paths) => waitFor(() => paths.every((path) => opened().includes(path)), `${paths} to be opened`),
  };
}

// `folders` folders of `perFolder` empty files each: `folders * perFolder` entries beneath `root`.
export function makeLargeFolder(root, { folders = 160, perFolder = 1000 } = {}) {
  for (let f = 0; f < folders; ++f) {
    const folder = join(root, `folder ${f}`);
    mkdirSync(folder, { recursive: true });
    for (let i = 0; i < perFolder; ++i) closeSync(openSync(join(folder, `entry ${i}.txt`), "w"));
  }
  return root;
}
