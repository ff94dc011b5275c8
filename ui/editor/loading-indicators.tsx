// The buffering indicator and the "no video source" panel, from the player's network state,
// which is polled rather than watched.
import { useEffect, useState } from "react";
import { Spinner } from "../shell/look";
import type { EditorSession } from "./editor-session";
import "./loading-indicators.css";

const NETWORK_LOADING = 2;
const NETWORK_NO_SOURCE = 3;
const pollMs = 200;

export function LoadingIndicators({ session }: { session: EditorSession }) {
  const [networkState, setNetworkState] = useState(0);
  useEffect(() => {
    // Setting an unchanged state re-renders nothing, so the poll costs nothing while it holds.
    const timer = setInterval(() => setNetworkState(session.player?.networkState ?? 0), pollMs);
    return () => clearInterval(timer);
  }, [session]);

  if (networkState === NETWORK_LOADING) {
    return (
      <div className="buffering">
        <Spinner message="buffering" />
      </div>
    );
  }
  if (networkState === NETWORK_NO_SOURCE) return <div className="no-source">no video source :(</div>;
  return null;
}
