export function Spinner({ message }: { message?: string }) {
  return <div role="progressbar" aria-label={message || "Loading"}>{message}</div>;
}
