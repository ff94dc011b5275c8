import type { MouseEvent, ReactNode } from "react";
import { files } from "../../platform";
import { reportToUser } from "../report-failure";

// A link to a web page: the view itself never navigates away, so the address goes to the
// system's web browser.
export function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  const open = (event: MouseEvent) => {
    event.preventDefault();
    reportToUser(files.openUrl(href));
  };
  return (
    <a href={href} onClick={open}>
      {children}
    </a>
  );
}
