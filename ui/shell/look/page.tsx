import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { useSettings } from "../stores/settings-store";
import "./page.css";

// The body of a page. While it is shown the user's custom styles apply, after the interface's own.
export function Page({ children, className }: { children: ReactNode; className?: string }) {
  const customCss = useCustomCss();
  return (
    <div className={["page", className].filter(Boolean).join(" ")}>
      {/* At the end of <head>, so the custom rules come after the interface's style sheet. */}
      {customCss && createPortal(<style data-custom-styles="">{customCss}</style>, document.head)}
      {children}
    </div>
  );
}

// The top bar of a page: sticks to the top of the window while the page scrolls.
export function PageHeader({ children, className }: { children: ReactNode; className?: string }) {
  return <header className={["page-header", className].filter(Boolean).join(" ")}>{children}</header>;
}

// A page drawn on its own, without the settings store (as in a unit test), has no custom styles.
function useCustomCss(): string {
  try {
    const { customCss } = useSettings().settings;
    return typeof customCss === "string" ? customCss : "";
  } catch {
    return "";
  }
}
