import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { ListState } from "./list-state";

afterEach(cleanup);

describe("ListState", () => {
  it("shows the error before the spinner when both are asked for", () => {
    render(
      <ListState error loading count={3} errorMessage="scan failed">
        content
      </ListState>,
    );
    expect(screen.getByText("scan failed")).toBeTruthy();
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(screen.queryByText("content")).toBeNull();
  });

  it("shows the spinner with the loading message while loading", () => {
    render(<ListState loading loadingMessage="scanning" count={0} />);
    expect(screen.getByRole("progressbar", { name: "scanning" })).toBeTruthy();
    expect(screen.queryByText("Nothing found")).toBeNull();
  });

  it("shows the empty message only for a count of exactly 0", () => {
    const { rerender } = render(<ListState count={0}>content</ListState>);
    expect(screen.getByText("Nothing found")).toBeTruthy();
    rerender(<ListState count={2}>content</ListState>);
    expect(screen.getByText("content")).toBeTruthy();
  });

  it("shows the content when no count is given, even when it is empty", () => {
    const { container } = render(<ListState>{[]}</ListState>);
    expect(container.innerHTML).toBe("");
    expect(screen.queryByText("Nothing found")).toBeNull();
  });
});
