// Where failures of the host's operations go, so that none is left unhandled: the user learns
// of those in what they asked for, the developer console gets the rest.
import { dialogs } from "../platform";
import { errorText } from "./shared";

// For what the user started (a dialog, a window operation, an open): a failure is shown in the
// message dialog with its text, and its details go to the console. When even the message
// dialog fails, the console is all that is left.
export function reportToUser(task: Promise<unknown>): void {
  task.catch((failure: unknown) => {
    console.error(failure);
    return dialogs
      .message(errorText(failure), { kind: "error" })
      .catch((dialogFailure: unknown) => console.error("cannot show the failure", dialogFailure));
  });
}

// For what happens on its own: a failure goes to the console, under `what` was being done.
export function reportToConsole(task: Promise<unknown>, what: string): void {
  task.catch((failure: unknown) => console.error(what, failure));
}
