import type { ReactNode } from "react";

export function Page({ children }: { children: ReactNode }) {
  return <div className="page">{children}</div>;
}

export function PageHeader({ children }: { children: ReactNode }) {
  return <header className="page-header">{children}</header>;
}
