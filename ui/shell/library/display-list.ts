// What the library shows: the search result (or every video), sorted stably by the chosen key.
import type { Settings, VideoEntry } from "../types";

// Base letters only: case and accents do not tell names apart, so "A.mp4" and "á.mp4" tie.
// Made on the first sort by title, as the collator's data costs memory a page without names
// never needs.
let titleOrder: Intl.Collator | undefined;
const compareTitles = (a: string, b: string) => (titleOrder ??= new Intl.Collator(undefined, { sensitivity: "base" })).compare(a, b);

// The list values come from a scan and stored settings may hold anything, so a missing name or
// number counts as empty or 0 instead of failing the sort.
function compareBy(sort: Settings["sort"]): (a: VideoEntry, b: VideoEntry) => number {
  if (sort === "title") return (a, b) => compareTitles(a.name ?? "", b.name ?? "");
  const field = (entry: VideoEntry) => ((entry as unknown as Record<string, number | undefined>)[sort] ?? 0);
  return (a, b) => field(a) - field(b);
}

// A sorted copy. "desc" reverses the whole ascending order, ties included.
export function sortVideos(list: readonly VideoEntry[], sort: Settings["sort"], direction: Settings["sortDir"]): VideoEntry[] {
  const sorted = [...list].sort(compareBy(sort));
  return direction === "desc" ? sorted.reverse() : sorted;
}

export function displayList(
  videos: VideoEntry[],
  query: string,
  search: (query: string) => VideoEntry[],
  sort: Settings["sort"],
  direction: Settings["sortDir"],
): VideoEntry[] {
  return sortVideos(query ? search(query) : videos, sort, direction);
}

// The number found, padded with zeros to the width of the total, then " /", a no-break space and
// the total: "007 /\u00a0120".
export function countText(found: number, total: number): string {
  return String(found).padStart(String(total).length, "0") + " /\u00a0" + total;
}
