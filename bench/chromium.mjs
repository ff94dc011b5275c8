// Chromium in app mode, the way browser-based desktop programs start, as a reference for the
// benchmarks. It is not something the program or its tests need: it is installed from Debian
// here, when a benchmark first asks for it.
import { spawn, spawnSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { running } from "../e2e/support/processes.mjs";
import { waitFor } from "../e2e/support/environment.mjs";

export function ensureChromium() {
  if (spawnSync("sh", ["-c", "command -v chromium"]).status === 0) return;
  console.error("bench: installing Debian's chromium for the reference figures");
  for (const args of [["update"], ["install", "-y", "--no-install-recommends", "chromium"]]) {
    const result = spawnSync("apt-get", ["-q", ...args], {
      stdio: ["ignore", "ignore", "inherit"],
      env: { ...process.env, DEBIAN_FRONTEND: "noninteractive" },
    });
    if (result.status !== 0) throw new Error(`bench: apt-get ${args[0]} failed`);
  }
}

// Starts Chromium showing `url` in an app window of 800x600 at the screen's corner, with a
// profile of its own. As bench.launch does, a wrapper notes the wall-clock time just before it
// becomes Chromium. The DevTools protocol runs over a pair of pipes, so nothing connects to the
// page until a benchmark asks it something.
export async function launchChromium(url, env) {
  const folder = mkdtempSync(join(tmpdir(), "snibo-bench-chromium-"));
  const stamp = join(folder, "stamp");
  const wrapper = join(folder, "launch");
  writeFileSync(wrapper, `#!/bin/sh\necho "$$ $(date +%s%N)" > '${stamp}'\nexec chromium "$@"\n`);
  chmodSync(wrapper, 0o755);
  const args = [
    `--app=${url}`,
    `--user-data-dir=${join(folder, "profile")}`,
    "--window-position=0,0",
    "--window-size=800,600",
    "--no-first-run",
    "--no-default-browser-check",
    "--password-store=basic",
    "--autoplay-policy=no-user-gesture-required",
    "--remote-debugging-pipe",
    // As root, where Chromium's sandbox cannot start; --test-type keeps the warning bar about
    // that off the window.
    ...(process.getuid?.() === 0 ? ["--no-sandbox", "--test-type"] : []),
  ];
  const child = spawn(wrapper, args, { env, stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  await waitFor(() => readFileSync(stamp, "utf8").includes(" "), "Chromium to start", 10000, 5);
  const [pid, nanoseconds] = readFileSync(stamp, "utf8").trim().split(" ");
  const devtools = new DevTools(child.stdio[3], child.stdio[4]);
  return {
    pid: Number(pid),
    startedMs: Number(BigInt(nanoseconds) / 1000n) / 1000,
    // Runs an async function body in the app's page and gives back its value.
    evaluate: (body) => devtools.evaluate(body),
    async close() {
      devtools.send("Browser.close").catch(() => {});
      try {
        await waitFor(() => !running(Number(pid)), "Chromium to end", 5000);
      } catch {
        process.kill(Number(pid), "SIGKILL");
      }
      rmSync(folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    },
  };
}

// The DevTools protocol over --remote-debugging-pipe: JSON messages, each ended by a NUL.
class DevTools {
  constructor(input, output) {
    this.input = input;
    this.next = 1;
    this.pending = new Map();
    let text = "";
    output.on("data", (chunk) => {
      text += chunk;
      let end;
      while ((end = text.indexOf("\0")) >= 0) {
        const message = JSON.parse(text.slice(0, end));
        text = text.slice(end + 1);
        const waiting = this.pending.get(message.id);
        if (!waiting) continue;
        this.pending.delete(message.id);
        if (message.error) waiting.reject(new Error(message.error.message));
        else waiting.resolve(message.result);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.input.write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  async evaluate(body) {
    this.session ??= (async () => {
      const { targetInfos } = await this.send("Target.getTargets");
      const page = targetInfos.find((target) => target.type === "page" || target.type === "app");
      const { sessionId } = await this.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
      return sessionId;
    })();
    const sessionId = await this.session;
    const { result, exceptionDetails } = await this.send(
      "Runtime.evaluate",
      { expression: `(async () => { ${body} })()`, awaitPromise: true, returnByValue: true },
      sessionId,
    );
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  }
}
