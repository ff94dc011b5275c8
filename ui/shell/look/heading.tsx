import { createContext, useContext, type HTMLAttributes, type ReactNode } from "react";

const LevelContext = createContext(0);

export function Section({ children }: { children: ReactNode }) {
  const level = useContext(LevelContext);
  return <LevelContext.Provider value={level + 1}>{children}</LevelContext.Provider>;
}

export function Heading({ extraLevels = 0, ...props }: HTMLAttributes<HTMLHeadingElement> & { extraLevels?: number }) {
  const level = Math.max(1, Math.min(6, 1 + useContext(LevelContext) + extraLevels));
  const Tag = `h${level}` as "h1";
  return <Tag {...props} />;
}
