// Substring search over the video list: every substring of every token of each entry's name and
// path is a term, so a query costs one lookup per query token and an intersection, never a scan
// of the list.
import type { VideoEntry } from "../types";

// Everything except a to z, а to я and ё, the digits, the hyphen and the apostrophe separates
// tokens: accented letters and other scripts too. The upper-case letters are listed rather than
// using the "i" flag, which would also let a few look-alike characters from other blocks in.
const separators = /[^a-zA-Zа-яА-ЯёЁ0-9'-]+/;

// Lower-cases by the locale's rule, trims, and splits into tokens; separators alone give none.
export function searchTokens(text: string): string[] {
  return text
    .toLocaleLowerCase()
    .trim()
    .split(separators)
    .filter((token) => token !== "");
}

// The distinct contiguous substrings of a token.
function substrings(token: string): string[] {
  const found = new Set<string>();
  for (let start = 0; start < token.length; start++) {
    for (let end = start + 1; end <= token.length; end++) found.add(token.slice(start, end));
  }
  return [...found];
}

// The first place at or after `from` in an ascending list whose value is not below `value`.
function lowerBound(sorted: readonly number[], value: number, from = 0): number {
  let low = from;
  let high = sorted.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (sorted[middle] < value) low = middle + 1;
    else high = middle;
  }
  return low;
}

function includes(sorted: readonly number[], value: number): boolean {
  return sorted[lowerBound(sorted, value)] === value;
}

// The documents that have one term, as the list positions of the entries that first entered
// them, so in list order and ascending. A later entry with the same path replaces the data but
// keeps the place; the few replacements are kept aside. Plain number lists rather than a map per
// term keep the build of a large library fast and its memory small.
class Posting {
  readonly entered: number[] = [];
  private replaced: Map<number, number> | undefined;

  // `earlier` lists the positions of the entries before this one with the same path.
  add(position: number, earlier: readonly number[]): void {
    const count = this.entered.length;
    // The same entry reaches a term once per token that contains it.
    if (count > 0 && this.entered[count - 1] === position) return;
    for (const previous of earlier) {
      if (includes(this.entered, previous)) {
        (this.replaced ??= new Map()).set(previous, position);
        return;
      }
    }
    this.entered.push(position);
  }

  // The list position of the entry whose data the document entered at `position` shows.
  dataOf(position: number): number {
    return this.replaced === undefined ? position : (this.replaced.get(position) ?? position);
  }
}

export class VideoSearchIndex {
  private readonly videos: VideoEntry[];
  private readonly terms = new Map<string, Posting>();
  // The list positions of each path that occurs more than once in the list.
  private readonly repeatedPaths = new Map<string, number[]>();
  // The build so far: the entries before `indexed` are in `terms`. Entering a large library
  // takes long enough to be felt, so it is done on the first search or in slices ahead of it.
  private indexed = 0;
  private complete = false;
  private readonly positionsOfPath = new Map<string, number[]>();
  // Folder names repeat across a library, so each token's terms are looked up only once.
  private readonly postingsOfToken = new Map<string, Posting[]>();

  constructor(videos: VideoEntry[]) {
    this.videos = videos.slice();
  }

  // Enters up to `count` more entries; true once every entry is in.
  indexSome(count: number): boolean {
    if (this.complete) return true;
    const end = Math.min(this.videos.length, this.indexed + count);
    for (; this.indexed < end; this.indexed++) this.enter(this.indexed);
    if (this.indexed < this.videos.length) return false;
    for (const [path, positions] of this.positionsOfPath) {
      if (positions.length > 1) this.repeatedPaths.set(path, positions);
    }
    this.positionsOfPath.clear();
    this.postingsOfToken.clear();
    this.complete = true;
    return true;
  }

  private enter(position: number): void {
    const entry = this.videos[position];
    let positions = this.positionsOfPath.get(entry.path);
    if (!positions) this.positionsOfPath.set(entry.path, (positions = []));
    const earlier = positions.slice();
    positions.push(position);
    for (const token of new Set([...searchTokens(entry.name), ...searchTokens(entry.path)])) {
      let postings = this.postingsOfToken.get(token);
      if (!postings) this.postingsOfToken.set(token, (postings = substrings(token).map((term) => this.posting(term))));
      for (const posting of postings) posting.add(position, earlier);
    }
  }

  private posting(term: string): Posting {
    let posting = this.terms.get(term);
    if (!posting) this.terms.set(term, (posting = new Posting()));
    return posting;
  }

  // The entries that have every query token inside some token of their name or path, in the
  // order of the video list; a query without tokens finds nothing.
  search(query: string): VideoEntry[] {
    const tokens = searchTokens(query);
    if (tokens.length === 0) return [];
    this.indexSome(Infinity);
    const postings: Posting[] = [];
    for (const token of tokens) {
      const posting = this.terms.get(token);
      if (!posting) return [];
      postings.push(posting);
    }
    const [first, ...rest] = postings;
    const found: VideoEntry[] = [];
    // Both sides ascend, so each further posting is searched from where the last match ended.
    const cursors = rest.map(() => 0);
    candidates: for (const position of first.entered) {
      const entry = this.videos[first.dataOf(position)];
      // A repeated path may have entered another term from another of its positions.
      const repeated = this.repeatedPaths.size > 0 ? this.repeatedPaths.get(entry.path) : undefined;
      for (let i = 0; i < rest.length; i++) {
        const entered = rest[i].entered;
        if (repeated) {
          if (!repeated.some((other) => includes(entered, other))) continue candidates;
        } else {
          cursors[i] = lowerBound(entered, position, cursors[i]);
          if (entered[cursors[i]] !== position) continue candidates;
        }
      }
      found.push(entry);
    }
    return found;
  }
}
