import { describe, expect, it } from "vitest";
import { libraryPath, pageCount, pageEntries, pageSizeOf, pageToGo, parsePageAnswer, routePage } from "./paging";

describe("paging", () => {
  const list = Array.from({ length: 65 }, (_, index) => index);

  it("splits 65 videos at 30 a page into 3 pages, the third with 5", () => {
    expect(pageCount(65, 30)).toBe(3);
    expect(pageEntries(list, 0, 30)).toEqual(list.slice(0, 30));
    expect(pageEntries(list, 2, 30)).toEqual([60, 61, 62, 63, 64]);
  });

  it("shows the nearest page that exists for a page out of range", () => {
    expect(pageEntries(list, 7, 30)).toEqual([60, 61, 62, 63, 64]);
    expect(pageEntries(list, -2, 30)).toEqual(list.slice(0, 30));
    expect(pageEntries([], 3, 30)).toEqual([]);
    expect(pageCount(0, 30)).toBe(0);
  });

  it.each([
    [30, 30],
    [0, 1],
    [-5, 1],
    [2.7, 2],
    ["abc", 1],
    [undefined, 1],
  ])("a page size of %j shows %i a page", (setting, size) => {
    expect(pageSizeOf(setting)).toBe(size);
  });

  it("shows one video a page for a page size of 0", () => {
    const size = pageSizeOf(0);
    expect(pageCount(65, size)).toBe(65);
    expect(pageEntries(list, 64, size)).toEqual([64]);
  });

  it.each([
    [undefined, 0],
    ["2", 2],
    ["3abc", 3],
    ["page", 0],
  ])("reads the route segment %j as page %i", (segment, page) => {
    expect(routePage(segment)).toBe(page);
  });

  it.each([
    ["2", 1],
    ["  7 please", 6],
    ["+3", 2],
    ["-1", -2],
    ["1e3", 0],
    ["", NaN],
    ["two", NaN],
    [null, NaN],
  ])("reads the page prompt's answer %j as page %d", (answer, page) => {
    expect(parsePageAnswer(answer)).toBe(page);
  });

  it.each([
    [1, 1],
    [98, 2],
    [-3, 0],
    [NaN, undefined],
  ])("the page function takes %d to %j of 3 pages", (value, page) => {
    expect(pageToGo(value, 3)).toBe(page);
  });

  it.each(["a&b#c", "50% + more", "ä/ö?", ""])("keeps the query %j whole in the route", (query) => {
    const path = libraryPath(1, query);
    const url = new URL(path, "snibo://app");
    expect(url.pathname).toBe("/videos/1");
    expect(url.hash).toBe("");
    expect(url.searchParams.get("q") ?? "").toBe(query);
  });
});
