// What every run of the real program needs around it: waiting, a free port, an X server, and
// a home of its own.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `check` until it gives a true value. A check that throws is not ready yet; the last
// failure is named if time runs out.
export async function waitFor(check, what, timeoutMs = 20000, intervalMs = 100) {
  const end = Date.now() + timeoutMs;
  let failure;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      failure = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${failure ? `: ${failure.message}` : ""}`);
    await sleep(intervalMs);
  }
}

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// An X server of our own; Xvfb picks a free display number itself (and reports every taken one
// on the way, which is not our news). `args` are further Xvfb options.
export async function startDisplay({ args = [] } = {}) {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", ...args], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolveDisplay, reject) => {
    let text = "";
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolveDisplay(`:${text.trim()}`);
    });
    server.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return { display, stop: () => server.kill() };
}

// A home of its own: data folder, standard video folder, grants, storage.
export function makeHome(prefix = "snibo-e2e-") {
  const home = mkdtempSync(join(tmpdir(), prefix));
  const videos = join(home, "Videos");
  mkdirSync(videos);
  mkdirSync(join(home, ".config"));
  writeFileSync(join(home, ".config/user-dirs.dirs"), `XDG_VIDEOS_DIR="$HOME/Videos"\n`);
  return {
    home,
    videos,
    answers: join(home, "dialog-answers.jsonl"),
    // The view's helper processes may still be writing their caches for a few moments after a
    // stop, longer when the program ended on its own.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 50, retryDelay: 100 }),
  };
}

// The environment the program runs in: only what it needs, pointed at the home.
export function programEnvironment(home, display) {
  return {
    PATH: process.env.PATH,
    DISPLAY: display,
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    // Keep the desktop's accessibility bus out of it.
    NO_AT_BRIDGE: "1",
  };
}
