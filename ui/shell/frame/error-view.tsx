// Shown in place of a page that failed, or of the whole frame for a path that matches no route.
import { isRouteErrorResponse, useNavigate, useRouteError } from "react-router";
import { errorText } from "../shared";
import { Button, Heading } from "../look";
import "./error-view.css";

function routeErrorLine(status: number): string {
  if (status === 404) return "This page doesn't exist!";
  if (status >= 500) return "There was an API issue!";
  return "There was a routing issue!";
}

// The error's own data as JSON with one tab per level; an Error object has none of its own.
export function errorDetails(error: unknown): string {
  try {
    return JSON.stringify(error, null, "\t") ?? errorText(error);
  } catch {
    return errorText(error);
  }
}

function Detail({ error }: { error: unknown }) {
  if (isRouteErrorResponse(error)) {
    return (
      <>
        <p>
          <b>
            {error.status} - {error.statusText}
          </b>
        </p>
        <p>{routeErrorLine(error.status)}</p>
      </>
    );
  }
  if (error instanceof Error) return <b>{error.message}</b>;
  return null;
}

export function ErrorView() {
  const error = useRouteError();
  const navigate = useNavigate();
  return (
    <div className="error-view">
      <Heading>Oops! Something went wrong...</Heading>
      <Detail error={error} />
      <div className="error-view-buttons">
        <Button onClick={() => window.location.reload()}>Try reloading page</Button>
        <Button onClick={() => navigate(-1)}>Try going back a page</Button>
      </div>
      <details>
        <summary>More details</summary>
        <pre className="error-view-details">{errorDetails(error)}</pre>
      </details>
    </div>
  );
}
