import { Fragment } from "react";
import { Icon } from "../look";
import { pagerButtons, type PagerButton } from "./pager-buttons";
import { parsePageAnswer } from "./paging";
import "./pager.css";

interface PagerProps {
  // Goes to a 0-based page; NaN when the user's answer was no page number.
  goTo(page: number): void;
  page?: number;
  count: number;
}

const titles: Partial<Record<PagerButton["role"], string>> = {
  previous: "Previous page",
  first: "First page",
  current: "Jump to page",
  last: "Last page",
  next: "Next page",
};

function label({ role, label }: PagerButton) {
  if (role === "previous") return <Icon name="<" />;
  if (role === "next") return <Icon name=">" />;
  if (role === "first")
    return (
      <>
        {label}
        <span className="pager-more"> ...</span>
      </>
    );
  if (role === "last")
    return (
      <>
        <span className="pager-more">... </span>
        {label}
      </>
    );
  return label;
}

// The window shell has no text prompt of its own; the view's script prompt is a native dialog.
function askForPage(): number {
  return parsePageAnswer(window.prompt("Enter a page number"));
}

export function Pager({ goTo, page = 0, count }: PagerProps) {
  return (
    <nav className="pager" aria-label="Pages">
      {pagerButtons(page, count).map((button, index) => (
        <Fragment key={index}>
          <button
            type="button"
            className={`pager-button pager-${button.role}`}
            title={titles[button.role]}
            aria-label={titles[button.role]}
            aria-current={button.role === "current" ? "page" : undefined}
            disabled={button.disabled}
            onClick={() => goTo(button.target === "ask" ? askForPage() : button.target)}
          >
            {label(button)}
          </button>
          {button.role === "current" && (
            <span className="pager-total">
              /{"\u00a0"}
              {count}
            </span>
          )}
        </Fragment>
      ))}
    </nav>
  );
}
