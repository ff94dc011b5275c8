// Splitting the display list into pages, and the route that shows one of them.
import { clamp } from "../shared";

// Entries per page. 0 counts as 1; so do negative and unreadable sizes, which the settings page
// marks as invalid; a fractional size is rounded down.
export function pageSizeOf(itemsPerPage: unknown): number {
  const size = Math.floor(Number(itemsPerPage));
  return Number.isFinite(size) && size >= 1 ? size : 1;
}

export function pageCount(length: number, pageSize: number): number {
  return Math.ceil(length / pageSize);
}

// The entries of `page`, clamped into the pages that exist.
export function pageEntries<T>(list: readonly T[], page: number, pageSize: number): T[] {
  const last = Math.max(0, pageCount(list.length, pageSize) - 1);
  const shown = Math.max(0, Math.min(page, last));
  return list.slice(shown * pageSize, Math.min((shown + 1) * pageSize, list.length));
}

// The route's page segment read as a decimal integer by its leading digits; 0 when it is missing
// or not a number.
export function routePage(segment: string | undefined): number {
  const page = parseInt(segment ?? "", 10);
  return Number.isNaN(page) ? 0 : page;
}

// A 1-based page number typed by the user, as a 0-based page; NaN when cancelled or not a number.
// parseInt reads the way a leading-number parse does: white space skipped, an optional sign, the
// digits up to the first other character.
export function parsePageAnswer(answer: string | null | undefined): number {
  return answer == null ? NaN : parseInt(answer, 10) - 1;
}

// Where the pager's page function leads: nowhere for no number, otherwise into 0 .. count - 1.
export function pageToGo(value: number, count: number): number | undefined {
  return Number.isNaN(value) ? undefined : clamp(0, value, count - 1);
}

// The library at `page` with the search text as the "q" parameter, encoded as a URI component so
// that "&", "#" and "+" read back unchanged.
export function libraryPath(page: number, query: string): string {
  return `/videos/${page}` + (query ? "?q=" + encodeURIComponent(query) : "");
}
