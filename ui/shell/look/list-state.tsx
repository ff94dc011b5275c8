import type { ReactNode } from "react";
import { Spinner } from "./spinner";

interface ListStateProps {
  loading?: boolean;
  error?: boolean;
  count?: number;
  loadingMessage?: string;
  errorMessage?: string;
  emptyMessage?: string;
  // Other ways of drawing the messages; each defaults to a plain paragraph (the spinner for loading).
  renderError?: (message: string) => ReactNode;
  renderLoading?: (message: string) => ReactNode;
  renderEmpty?: (message: string) => ReactNode;
  children?: ReactNode;
}

const paragraph = (message: string) => <p className="list-state">{message}</p>;
const spinner = (message: string) => <Spinner message={message} />;

// What a list area shows: the error, else the spinner while loading, else the empty message
// for a count of exactly 0, else the content (also when no count is given).
export function ListState({
  loading = false,
  error = false,
  count,
  loadingMessage = "",
  errorMessage = "Something went wrong",
  emptyMessage = "Nothing found",
  renderError = paragraph,
  renderLoading = spinner,
  renderEmpty = paragraph,
  children,
}: ListStateProps) {
  if (error) return renderError(errorMessage);
  if (loading) return renderLoading(loadingMessage);
  if (count === 0) return renderEmpty(emptyMessage);
  return <>{children}</>;
}
