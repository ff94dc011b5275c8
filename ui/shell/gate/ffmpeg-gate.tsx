import type { ReactNode } from "react";

export function FfmpegGate({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
