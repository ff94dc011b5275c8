// What the benchmarks share: an X server, WebKitWebDriver, a program started through a wrapper
// that notes its process id and start time, and the memory of a process tree from /proc.
import { spawn } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort, makeHome, programEnvironment, sleep, startDisplay, waitFor } from "../e2e/support/environment.mjs";
import { processTree, running } from "../e2e/support/processes.mjs";
import { WebDriverSession } from "../e2e/support/webdriver.mjs";
import { startScreenDisplay } from "./screen.mjs";

export { processTree, sleep, waitFor };

// One X server, one WebKitWebDriver and one home for a whole benchmark; programs come and go.
// The home's standard video folder is the one the program serves media from. With `framebuffer`
// the X server keeps its screen where `screen` reads it.
export async function startBench({ framebuffer = false } = {}) {
  const { home, videos, remove } = makeHome("snibo-bench-");
  const screen = await (framebuffer ? startScreenDisplay() : startDisplay());
  const bus = await startSessionBus();
  const env = { ...programEnvironment(home, screen.display), DBUS_SESSION_BUS_ADDRESS: bus.address };
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  await waitFor(() => fetch(base + "/status").then((r) => r.ok), "WebKitWebDriver");

  return {
    home,
    videos,
    env,
    screen: screen.screen,
    // Starts `program` under automation. The wrapper takes the wall-clock time just before it
    // becomes the program (exec keeps the process id), so start-up is timed from the same
    // point for every program and WebKitWebDriver's own work before the launch is left out.
    async launch(program, args = ["--automation"]) {
      const folder = mkdtempSync(join(tmpdir(), "snibo-launch-"));
      const stamp = join(folder, "stamp");
      const wrapper = join(folder, "launch");
      writeFileSync(wrapper, `#!/bin/sh\necho "$$ $(date +%s%N)" > '${stamp}'\nexec '${program}' "$@"\n`);
      chmodSync(wrapper, 0o755);
      const session = await WebDriverSession.create(base, {
        "webkitgtk:browserOptions": { binary: wrapper, args },
      });
      await session.setTimeouts({ script: 120000 });
      const [pid, nanoseconds] = readFileSync(stamp, "utf8").trim().split(" ");
      rmSync(folder, { recursive: true, force: true });
      return { session, pid: Number(pid), startedMs: Number(BigInt(nanoseconds) / 1000n) / 1000 };
    },
    // Ends the session; the program should go with it, and is stopped by its id if not.
    async close({ session, pid }) {
      await session.delete().catch(() => {});
      try {
        await waitFor(() => !running(pid), "the program to end", 5000);
      } catch {
        process.kill(pid, "SIGKILL");
      }
    },
    async stop() {
      driver.kill();
      await new Promise((r) => (driver.exitCode !== null ? r() : driver.on("exit", r)));
      bus.stop();
      screen.stop();
      remove();
    },
  };
}

// A desktop session always has a session bus, and the programs measured connect to it as they
// start (a GtkApplication registers its name there). Without one, GLib tries to start a bus
// for each program, a cost no user's start pays.
async function startSessionBus() {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  const address = await new Promise((resolve, reject) => {
    let printed = "";
    daemon.stdout.on("data", (chunk) => {
      printed += chunk;
      if (printed.includes("\n")) resolve(printed.trim());
    });
    daemon.on("exit", () => reject(new Error("bench: dbus-daemon ended without an address")));
  });
  return { address, stop: () => daemon.kill() };
}

function kilobytes(text, key) {
  const match = text.match(new RegExp(`^${key}:\\s+(\\d+) kB`, "m"));
  return match ? Number(match[1]) : 0;
}

// Resident, proportional and private set sizes in MB of one process. Summing RSS counts each
// shared library once per process; PSS shares them out, so its sum is what the tree really costs,
// but it also falls when other programs load the same libraries. USS, the pages no other process
// maps, does not: it is the figure to compare across moments of a busy machine.
export function memory(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return {
      rss: kilobytes(rollup, "Rss") / 1024,
      pss: kilobytes(rollup, "Pss") / 1024,
      uss: (kilobytes(rollup, "Private_Clean") + kilobytes(rollup, "Private_Dirty")) / 1024,
    };
  } catch {
    return { rss: 0, pss: 0, uss: 0 };
  }
}

export function treeMemory(pid) {
  const total = { rss: 0, pss: 0, uss: 0, processes: [] };
  for (const member of processTree(pid)) {
    const { rss, pss, uss } = memory(member);
    total.rss += rss;
    total.pss += pss;
    total.uss += uss;
    let name = "?";
    try {
      name = readFileSync(`/proc/${member}/comm`, "utf8").trim();
    } catch {
      // ended meanwhile
    }
    total.processes.push(name);
  }
  return total;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
