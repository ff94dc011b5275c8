import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { Heading, Section } from "./heading";

afterEach(cleanup);

function nested(depth: number, child: ReactNode): ReactNode {
  return depth === 0 ? child : <Section>{nested(depth - 1, child)}</Section>;
}

describe("Heading", () => {
  it.each([
    { sections: 0, extra: 0, tag: "H1" },
    { sections: 1, extra: 0, tag: "H2" },
    { sections: 3, extra: 2, tag: "H6" },
    { sections: 4, extra: 2, tag: "H6" },
    { sections: 0, extra: -3, tag: "H1" },
  ])("is $tag inside $sections sections with $extra extra levels", ({ sections, extra, tag }) => {
    render(nested(sections, <Heading extraLevels={extra}>title</Heading>));
    const heading = screen.getByText("title");
    expect(heading.tagName).toBe(tag);
    expect(heading.classList).toContain("heading");
  });
});
