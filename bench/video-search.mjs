// Times the library search index against a plain linear substring filter over the same list of
// generated videos: how long the index takes to build, and how long one query takes each way.
// Usage: node --expose-gc bench/video-search.mjs [ENTRIES]   (default 10000)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const entryCount = Number(process.argv[2] ?? 10000);

const { module } = await runnerImport(fileURLToPath(new URL("../ui/shell/stores/video-search.ts", import.meta.url)));
const { VideoSearchIndex, searchTokens } = module;

// A small seeded generator, so every run indexes the same library.
let seed = 20240611;
function random() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const digits = (count) => String(Math.floor(random() * 10 ** count)).padStart(count, "0");

const users = ["ana", "mikko", "dmitry"];
const topFolders = ["Videos", "Movies", "Downloads", "Desktop/recordings", "Видео", "media/camera"];
const middleFolders = ["2019", "2020", "2021", "2022", "2023", "2024", "Holidays", "Family", "Work", "Clips", "Отпуск", "GoPro", "phone backup", "Edits/final"];
const places = ["Lisbon", "Helsinki", "Kazan", "Porto", "the lake", "grandma's house", "Tallinn", "Москва", "the beach"];
const events = ["birthday party", "holiday trip", "wedding", "first steps", "concert", "hike", "day", "recital", "interview", "лето на даче"];
const extensions = ["mp4", "MP4", "mkv", "webm", "mov", "MOV", "avi", "m4v"];

function videoName() {
  const extension = pick(extensions);
  switch (Math.floor(random() * 7)) {
    case 0:
      return `GX01${digits(4)}.${extension}`;
    case 1:
      return `VID_2023${digits(4)}_${digits(6)}.${extension}`;
    case 2:
      return `Screen Recording 202${digits(1)}-${digits(2)}-${digits(2)} at ${digits(2)}.${digits(2)}.${digits(2)}.${extension}`;
    case 3:
      return `${pick(events)} in ${pick(places)} - day ${1 + Math.floor(random() * 9)} (part ${1 + Math.floor(random() * 3)}).${extension}`;
    case 4:
      return `${pick(events).replaceAll(" ", "-")}-final-cut-v${1 + Math.floor(random() * 4)}.${extension}`;
    case 5:
      return `Клип_${digits(3)} ${pick(places)}.${extension}`;
    default:
      return `clip ${digits(3)}.${extension}`;
  }
}

// Paths are unique, as a scan of distinct folders gives them.
function library(count) {
  const entries = [];
  const paths = new Set();
  while (entries.length < count) {
    const folders = [`/home/${pick(users)}`, pick(topFolders), pick(middleFolders)];
    if (random() < 0.4) folders.push(`${pick(events)} ${pick(places)}`);
    const name = videoName();
    const path = `${folders.join("/")}/${name}`;
    if (paths.has(path)) continue;
    paths.add(path);
    entries.push({
      path,
      name,
      mtime: 1_600_000_000_000 + Math.floor(random() * 1e11),
      size: Math.floor(random() * 4e9),
    });
  }
  return entries;
}

const queries = ["mov", "holiday", "2023", "clip mp4", "gx01", "Lisbon day", "birthday party", "screen recording 14", "видео", "отпуск клип", "grandma's", "final-cut", "a", "zzz"];

// The plain way: every query token must occur in the lower-cased name or path of the entry.
// The lower-cased texts are made once up front, so the filter pays only for the scan itself.
function linearFilter(entries, lowered, query) {
  const tokens = searchTokens(query);
  if (tokens.length === 0) return [];
  return entries.filter((_, i) => tokens.every((token) => lowered[i].name.includes(token) || lowered[i].path.includes(token)));
}

// Milliseconds of processor time (so other programs on a busy machine count less) taken by one
// call: the median over several batches of about 20 ms each.
function cpuMilliseconds() {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

function timePerCall(call) {
  call();
  let batch = 1;
  for (let start = cpuMilliseconds(); cpuMilliseconds() - start < 20; batch *= 2) {
    for (let i = 0; i < batch; i++) call();
  }
  const perCall = [];
  for (let round = 0; round < 9; round++) {
    const start = cpuMilliseconds();
    for (let i = 0; i < batch; i++) call();
    perCall.push((cpuMilliseconds() - start) / batch);
  }
  return perCall.sort((a, b) => a - b)[4];
}

const entries = library(entryCount);
const lowered = entries.map((entry) => ({ name: entry.name.toLocaleLowerCase(), path: entry.path.toLocaleLowerCase() }));

globalThis.gc?.();
const heapBefore = process.memoryUsage().heapUsed;
let start = cpuMilliseconds();
const index = new VideoSearchIndex(entries);
const buildMs = cpuMilliseconds() - start;
globalThis.gc?.();
const heapAfter = process.memoryUsage().heapUsed;
// Later builds run on warmed-up code, as a rescan would.
start = cpuMilliseconds();
for (let i = 0; i < 3; i++) new VideoSearchIndex(entries);
const rebuildMs = (cpuMilliseconds() - start) / 3;

console.log(`video search: ${entryCount} entries`);
console.log(`  index build: ${buildMs.toFixed(0)} ms first, ${rebuildMs.toFixed(0)} ms warm (processor time)`);
if (globalThis.gc) console.log(`  index heap:  ${((heapAfter - heapBefore) / 2 ** 20).toFixed(0)} MiB`);
console.log(`  ${"query".padEnd(22)}${"found".padStart(7)}${"index µs".padStart(11)}${"linear µs".padStart(11)}${"ratio".padStart(8)}`);
let indexTotal = 0;
let linearTotal = 0;
for (const query of queries) {
  const found = index.search(query).length;
  const expected = linearFilter(entries, lowered, query).length;
  if (found !== expected) throw new Error(`"${query}": the index found ${found}, the linear filter ${expected}`);
  const indexMs = timePerCall(() => index.search(query));
  const linearMs = timePerCall(() => linearFilter(entries, lowered, query));
  indexTotal += indexMs;
  linearTotal += linearMs;
  const cells = [String(found).padStart(7), (indexMs * 1000).toFixed(1).padStart(11), (linearMs * 1000).toFixed(1).padStart(11)];
  console.log(`  ${query.padEnd(22)}${cells.join("")}${(linearMs / indexMs).toFixed(1).padStart(8)}`);
}
console.log(`  all queries: index ${((indexTotal * 1000) / queries.length).toFixed(1)} µs, linear ${((linearTotal * 1000) / queries.length).toFixed(1)} µs per query; ratio (linear / index) ${(linearTotal / indexTotal).toFixed(1)}`);
