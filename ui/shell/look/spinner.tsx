import { useId, type ReactNode } from "react";
import "./spinner.css";

// An endless progress indicator; the message, if any, also names it for assistive technology.
export function Spinner({ message }: { message?: ReactNode }) {
  const messageId = useId();
  return (
    <div className="spinner">
      <div
        className="spinner-indicator"
        role="progressbar"
        aria-label={message ? undefined : "Loading"}
        aria-labelledby={message ? messageId : undefined}
      >
        <span className="spinner-dot" />
        <span className="spinner-dot" />
        <span className="spinner-dot" />
      </div>
      {message && (
        <p id={messageId} className="spinner-message">
          {message}
        </p>
      )}
    </div>
  );
}
