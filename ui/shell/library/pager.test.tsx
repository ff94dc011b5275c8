/// <reference types="node" />
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Pager } from "./pager";
import { pagerButtons } from "./pager-buttons";

// What a user sees of the pager: the enabled buttons' labels (disabled ones are invisible) and
// whether the two arrows are enabled (disabled ones are only faded).
function visible(c: number, n: number) {
  const buttons = pagerButtons(c, n);
  return {
    labels: buttons.filter((button) => button.label !== null && !button.disabled).map((button) => `${button.role} ${button.label}`),
    previous: !buttons[0].disabled,
    next: !buttons[buttons.length - 1].disabled,
  };
}

describe("pager buttons", () => {
  it.each([
    [0, 3, { labels: ["current 1", "after 2", "after 3"], previous: false, next: true }],
    [2, 3, { labels: ["before 1", "before 2", "current 3"], previous: true, next: false }],
    [0, 1, { labels: [], previous: false, next: false }],
    [5, 10, { labels: ["first 1", "before 4", "before 5", "current 6", "after 7", "after 8", "last 10"], previous: true, next: true }],
    [3, 7, { labels: ["first 1", "before 2", "before 3", "current 4", "after 5", "after 6", "last 7"], previous: true, next: true }],
    [4, 7, { labels: ["first 1", "before 3", "before 4", "current 5", "after 6", "after 7"], previous: true, next: true }],
    [2, 6, { labels: ["before 1", "before 2", "current 3", "after 4", "after 5", "last 6"], previous: true, next: true }],
  ])("on page %i of %i", (c, n, expected) => {
    expect(visible(c, n)).toEqual(expected);
  });

  it("goes to the page each label names", () => {
    for (const button of pagerButtons(5, 10)) {
      if (button.label !== null && button.target !== "ask") expect(button.target).toBe(button.label - 1);
    }
  });
});

describe("Pager", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it("names its buttons and leaves the page to the page function", () => {
    const goTo = vi.fn();
    const { container } = render(<Pager goTo={goTo} page={0} count={3} />);
    expect((screen.getByTitle("Previous page") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTitle("First page") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTitle("Last page") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByTitle("Jump to page").textContent).toBe("1");
    expect(container.querySelector(".pager-total")?.textContent).toBe("/\u00a03");
    fireEvent.click(screen.getByRole("button", { name: "3" }));
    fireEvent.click(screen.getByTitle("Next page"));
    expect(goTo.mock.calls).toEqual([[2], [1]]);
  });

  it.each([
    ["2", 1],
    ["99", 98],
    [null, NaN],
    ["soon", NaN],
  ])("asks for a page number; the answer %j goes to %d", (answer, page) => {
    const prompt = vi.spyOn(window, "prompt").mockReturnValue(answer);
    const goTo = vi.fn();
    render(<Pager goTo={goTo} page={0} count={3} />);
    fireEvent.click(screen.getByTitle("Jump to page"));
    expect(prompt).toHaveBeenCalledWith("Enter a page number");
    expect(goTo).toHaveBeenCalledWith(page);
  });

  it("keeps the current page's colour while it is hovered or focused", () => {
    // jsdom resolves no custom properties and cannot hover: the pager's own style sheet is applied
    // with each palette colour written out, and its hover rules apply to a marked button.
    const palette = ["primary", "primary-bright", "primary-muted", "neutral-9"];
    const sheet = readFileSync(import.meta.dirname + "/pager.css", "utf8")
      .replaceAll(":hover", "[data-hovered]")
      .replace(/var\(--color-([a-z0-9-]+)\)/g, (_: string, name: string) => `rgb(${palette.indexOf(name) + 1}, 0, 0)`);
    const style = document.head.appendChild(document.createElement("style"));
    style.textContent = sheet;
    try {
      render(<Pager goTo={vi.fn()} page={1} count={3} />);
      const colour = (element: HTMLElement) => palette[Number(/rgb\((\d+)/.exec(getComputedStyle(element).color)![1]) - 1];
      const current = screen.getByTitle("Jump to page");
      const other = screen.getByRole("button", { name: "3" });
      expect([colour(current), colour(other)]).toEqual(["neutral-9", "primary"]);
      for (const button of [current, other]) button.setAttribute("data-hovered", "");
      expect([colour(current), colour(other)]).toEqual(["neutral-9", "primary-bright"]);
      current.focus();
      expect(colour(current)).toBe("neutral-9");
    } finally {
      style.remove();
    }
  });

  it("cannot jump with a single page", () => {
    render(<Pager goTo={vi.fn()} page={0} count={1} />);
    expect((screen.getByTitle("Jump to page") as HTMLButtonElement).disabled).toBe(true);
  });
});
