// Where the window stands after the library's page changes.
import { useLayoutEffect, useRef } from "react";

// Going one page back continues where that page ended, at its bottom; any other change, and the
// first showing, starts at the top.
export function usePageScroll(page: number): void {
  const previous = useRef<number | undefined>(undefined);
  useLayoutEffect(() => {
    const before = previous.current;
    previous.current = page;
    if (before !== undefined && page === before - 1) window.scrollTo(0, document.documentElement.scrollHeight);
    else if (page !== before) window.scrollTo(0, 0);
  }, [page]);
}
