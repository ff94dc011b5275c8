import { createContext, useContext, type ComponentProps, type ReactNode } from "react";

// How many sections enclose the current place.
const DepthContext = createContext(0);

// Groups content one heading level deeper than its surroundings; draws nothing itself.
export function Section({ children }: { children: ReactNode }) {
  const depth = useContext(DepthContext);
  return <DepthContext.Provider value={depth + 1}>{children}</DepthContext.Provider>;
}

// A heading at level 1 plus one per enclosing section plus `extraLevels`, kept within 1..6.
export function Heading({ extraLevels = 0, className, ...props }: ComponentProps<"h1"> & { extraLevels?: number }) {
  const level = Math.max(1, Math.min(6, 1 + useContext(DepthContext) + extraLevels));
  const Tag = `h${level}` as "h1";
  return <Tag className={["heading", className].filter(Boolean).join(" ")} {...props} />;
}
