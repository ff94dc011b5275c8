// Starts the real program (the test build) under Xvfb and drives it through WebKitWebDriver.
import { spawn, spawnSync } from "node:child_process";
import { appendFileSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { freePort, makeHome, programEnvironment, startDisplay, waitFor } from "./environment.mjs";
import { processTree, running } from "./processes.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const buildFolder = process.env.SNIBO_E2E_BUILD ?? join(root, "build-test");
export const programPath = join(buildFolder, "snibo");
export const bridgePath = join(buildFolder, "host/tools/snibo-bridge");

export { makeHome, waitFor };

// A small video made from FFmpeg's test sources.
export function makeVideo(path, { seconds = 2, size = "320x240", audio = true } = {}) {
  mkdirSync(dirname(path), { recursive: true });
  const args = ["-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", `testsrc2=size=${size}:rate=30:duration=${seconds}`];
  if (audio) args.push("-f", "lavfi", "-i", `sine=frequency=440:duration=${seconds}`);
  args.push("-pix_fmt", "yuv420p", "-shortest", path);
  const result = spawnSync("ffmpeg", args, { stdio: ["ignore", "ignore", "inherit"] });
  if (result.status !== 0) throw new Error(`cannot make ${path}`);
  return path;
}

export class App {
  // `env`: more environment variables for the program (and WebKitWebDriver), over the harness's own.
  // `args`: the program's arguments after the harness's own.
  constructor(home, { env = {}, args = [] } = {}) {
    this.home = home;
    this.extraEnv = env;
    this.args = args;
  }

  static async start(home, options) {
    const app = new App(home, options);
    app.screen = await startDisplay();
    await app.launch();
    return app;
  }

  env() {
    const { home } = this.home;
    return {
      ...programEnvironment(home, this.screen.display),
      SNIBO_TEST_DIALOG_ANSWERS: this.home.answers,
      ...this.extraEnv,
    };
  }

  async launch() {
    const port = await freePort();
    // The program's own output (and WebKit's chatter about missing sound cards) is not the test's.
    this.driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: this.env(), stdio: "ignore" });
    const base = `http://127.0.0.1:${port}`;
    await waitFor(() => fetch(base + "/status").then((r) => r.ok), "WebKitWebDriver");
    this.session = await WebDriverSession.create(base, {
      "webkitgtk:browserOptions": { binary: programPath, args: ["--automation", ...this.args] },
    });
    await this.session.setTimeouts({ script: 60000 });
    await waitFor(() => this.session.execute("return document.readyState === 'complete'"), "the page");
  }

  async quit() {
    // Closed as a user closes it, so the program ends its own way (a killed program may lose
    // the page's storage writes of its last moments).
    const program = this.driver ? processTree(this.driver.pid).slice(1) : [];
    await this.shell("window.close").catch(() => {});
    await this.session?.delete().catch(() => {});
    this.driver?.kill();
    await new Promise((r) => (this.driver?.exitCode !== null ? r() : this.driver.on("exit", r)));
    // Every process the program started has ended too, so nothing is left behind or still writing.
    await waitFor(() => program.every((pid) => !running(pid)), "the program to end").catch(() => {
      for (const pid of program) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // already gone
        }
      }
    });
    this.session = undefined;
  }

  async restart() {
    await this.quit();
    await this.launch();
  }

  async stop() {
    await this.quit();
    this.screen.stop();
  }

  // The next native dialog gets this answer instead of waiting for a person.
  answerNextDialog(answer) {
    appendFileSync(this.home.answers, JSON.stringify(answer) + "\n");
  }

  // Sends a message through the page's channel to the host: {ok} or {err}.
  post(message) {
    return this.session.executeAsync("return JSON.parse(await window.webkit.messageHandlers.snibo.postMessage(args[0]));", [message]);
  }

  invoke(name, args) {
    return this.post({ kind: "command", name, args });
  }

  shell(op, args = {}) {
    return this.post({ kind: "shell", op, args });
  }
}
