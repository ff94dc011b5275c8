import type { ComponentProps } from "react";
import "./button.css";

// A plain push button, never a form submit. Extra class names add to the button's own.
export function Button({ className, ...props }: ComponentProps<"button">) {
  return <button type="button" className={["button", className].filter(Boolean).join(" ")} {...props} />;
}
