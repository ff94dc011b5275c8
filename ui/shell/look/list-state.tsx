import type { ReactNode } from "react";
import { Spinner } from "./spinner";

export interface ListStateProps {
  loading?: boolean;
  error?: boolean;
  count?: number;
  loadingMessage?: string;
  errorMessage?: string;
  emptyMessage?: string;
  children?: ReactNode;
}

export function ListState({
  loading = false,
  error = false,
  count,
  loadingMessage = "",
  errorMessage = "Something went wrong",
  emptyMessage = "Nothing found",
  children,
}: ListStateProps) {
  if (error) return <p>{errorMessage}</p>;
  if (loading) return <Spinner message={loadingMessage} />;
  if (count === 0) return <p>{emptyMessage}</p>;
  return <>{children}</>;
}
