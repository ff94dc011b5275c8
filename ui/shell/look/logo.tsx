import type { ComponentProps } from "react";
import "./logo.css";

// The product name, its third letter set apart.
export function Logo({ className, ...props }: ComponentProps<"span">) {
  return (
    <span className={["logo", className].filter(Boolean).join(" ")} {...props}>
      sn<span className="logo-accent">i</span>bo
    </span>
  );
}
