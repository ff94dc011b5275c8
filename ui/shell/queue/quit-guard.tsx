// Asks before the window closes while exports are pending.
import { useEffect, useRef } from "react";
import { appWindow, dialogs } from "../../platform";
import { reportToUser } from "../report-failure";
import { useAppStore } from "../stores/app-store";

export function quitQuestion(pending: number): string {
  return `${pending} export${pending === 1 ? " is" : "s are"} in progress and may be corrupted/aborted.\n\nQuit anyway?`;
}

export function QuitGuard() {
  const pending = useAppStore().queue.length;
  // Another close request while the question is open is the same request, also when the
  // queue has changed in the meantime.
  const asking = useRef(false);

  useEffect(() => {
    // With nothing pending no listener is registered, so the window closes at once.
    if (pending === 0) return;
    return appWindow.onCloseRequested(() => {
      if (asking.current) return;
      asking.current = true;
      reportToUser(
        dialogs
          .confirm(quitQuestion(pending))
          .then((quit) => (quit ? appWindow.close() : undefined))
          .finally(() => (asking.current = false)),
      );
    });
  }, [pending]);

  return null;
}
