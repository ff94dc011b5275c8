// Whether the window keeps answering while a large folder is listed: the reply time of a window
// operation sent from the page while the recursive listing of a folder of 160,000 entries runs,
// against the same operation's reply time while nothing else runs.
//
// Method: 160 folders of 1,000 empty files under the standard video folder (none is a video, so
// the library shows nothing for them). The program starts at the library, whose own first scan
// lists the tree once and warms the file system's caches; it is waited out. Each round, a page
// script sends the recursive listing and then, one after another until the listing's reply has
// come, "window.isFullscreen", timing each by the page's own clock from sending to the reply.
// The operations answered before the listing's reply are those sent while the folder is being
// listed; the last one of a round is the one in flight while the listing's reply is handed to the
// page, and is reported on its own. Idle reply times come from 20 operations a round sent with no
// listing running. Medians, 99th percentiles and maxima over all rounds; the page's own pauses
// (its garbage collection after a large reply) count too, as they delay the answer it sees.
//
// Usage: node bench/listing.mjs TEST_BUILD_FOLDER
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { makeLargeFolder } from "../e2e/support/desktop.mjs";
import { median, startBench, waitFor } from "./harness.mjs";

const ROUNDS = 5;
const FOLDERS = 160;
const PER_FOLDER = 1000;

const here = dirname(fileURLToPath(import.meta.url));
const snibo = resolve(process.argv[2] ?? join(here, "../build-test"), "snibo");

const bench = await startBench();
const many = makeLargeFolder(join(bench.videos, "many"), { folders: FOLDERS, perFolder: PER_FOLDER });

const round = `
  const post = async (message) => JSON.parse(await window.webkit.messageHandlers.snibo.postMessage(message));
  const windowOperation = async () => {
    const start = performance.now();
    const reply = await post({ kind: "shell", op: "window.isFullscreen", args: {} });
    if (!("ok" in reply)) throw new Error("window.isFullscreen failed: " + reply.err);
    return performance.now() - start;
  };
  const idle = [];
  for (let i = 0; i < args[1]; ++i) idle.push(await windowOperation());
  const start = performance.now();
  let listed;
  const listing = post({ kind: "shell", op: "fs.readDir", args: { path: args[0], recursive: true } }).then((reply) => (listed = reply));
  const during = [];
  while (!listed) during.push(await windowOperation());
  const listingMs = performance.now() - start;
  if (!listed.ok) throw new Error("the listing failed: " + listed.err);
  const entries = listed.ok.reduce((count, folder) => count + folder.children.length, 0);
  await listing;
  return { idle, during, listingMs, entries };`;

const results = { idle: [], during: [], handOver: [], listingMs: [] };
const app = await bench.launch(snibo);
try {
  // The library's own scan of the tree at start, with its spinner, is over.
  await waitFor(() => app.session.execute("return document.querySelector('.library-count') !== null && !document.querySelector('.spinner')"), "the first scan", 120000);
  for (let r = 0; r < ROUNDS; ++r) {
    const { idle, during, listingMs, entries } = await app.session.executeAsync(round, [many, 20]);
    if (entries !== FOLDERS * PER_FOLDER) throw new Error(`bench: the listing held ${entries} entries`);
    results.idle.push(...idle);
    results.during.push(...during.slice(0, -1));
    results.handOver.push(during.at(-1));
    results.listingMs.push(listingMs);
  }
} finally {
  await bench.close(app);
  await bench.stop();
}

const max = (values) => Math.max(...values);
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor((values.length * p) / 100))];
const describe = (values) =>
  `median ${median(values).toFixed(1)} ms, 99th percentile ${percentile(values, 99).toFixed(1)} ms, max ${max(values).toFixed(1)} ms`;
console.error(JSON.stringify({ listingMs: results.listingMs, handOver: results.handOver, duringMax: max(results.during) }));
console.log(`window operation while ${FOLDERS * PER_FOLDER} entries are listed recursively, ${ROUNDS} listings:`);
console.log(`  listing, sent to reply in the page      median ${median(results.listingMs).toFixed(0)} ms`);
console.log(`  window operation while it is listed     ${describe(results.during)} (${results.during.length} operations; target at most 50 ms)`);
console.log(`  window operation during the reply's hand-over to the page  ${describe(results.handOver)}`);
console.log(`  window operation, nothing else running  ${describe(results.idle)}`);
