// The pager's buttons for the current page c of n: where each goes and when it is disabled.

// Pages shown on each side of the current one.
const neighbours = 2;

type PagerRole = "previous" | "first" | "before" | "current" | "after" | "last" | "next";

export interface PagerButton {
  role: PagerRole;
  // The 1-based number shown; null for the previous and next arrows.
  label: number | null;
  // The 0-based page it goes to; the current page's button asks instead.
  target: number | "ask";
  disabled: boolean;
}

export function pagerButtons(c: number, n: number): PagerButton[] {
  const to = (role: PagerRole, target: number, disabled: boolean, label: number | null = target + 1): PagerButton => ({
    role,
    label,
    target,
    disabled,
  });
  const before: PagerButton[] = [];
  for (let distance = neighbours; distance >= 1; distance--) before.push(to("before", c - distance, c - distance < 0));
  const after: PagerButton[] = [];
  for (let distance = 1; distance <= neighbours; distance++) after.push(to("after", c + distance, c + distance > n - 1));
  return [
    to("previous", c - 1, c <= 0, null),
    to("first", 0, c <= neighbours),
    ...before,
    { role: "current", label: c + 1, target: "ask", disabled: n <= 1 },
    ...after,
    to("last", n - 1, c >= n - 1 - neighbours),
    to("next", c + 1, c >= n - 1, null),
  ];
}
