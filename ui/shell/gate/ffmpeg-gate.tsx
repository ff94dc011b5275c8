// Keeps the page hidden behind a setup screen until FFmpeg is known to be there, installing it
// on request.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { ffmpeg } from "../../platform";
import { Button, ExternalLink, Heading, ListState, Logo, Page, Spinner } from "../look";
import { errorText } from "../shared";
import "./ffmpeg-gate.css";

type GateState = "unknown" | "installed" | "not-installed" | "installing" | "error";

const homePage = "https://ffmpeg.org/";
const downloadPage = "https://ffmpeg.org/download.html";

export function FfmpegGate({ children }: { children: ReactNode }) {
  const [shown, setShown] = useState(true);
  const [state, setState] = useState<GateState>("unknown");
  const [error, setError] = useState("");

  const fail = (failure: unknown) => {
    console.error("ffmpeg setup failed", failure);
    setError(errorText(failure));
    setState("error");
  };

  // Asked once for the life of the frame (a development remount must not ask again).
  const asked = useRef(false);
  useEffect(() => {
    if (asked.current) return;
    asked.current = true;
    ffmpeg.isInstalled().then((installed) => {
      if (installed) {
        setState("installed");
        setShown(false);
      } else {
        setState("not-installed");
      }
    }, fail);
  }, []);

  const install = () => {
    if (state !== "not-installed") {
      console.error("can't install in this state: " + state);
      return;
    }
    setState("installing");
    // Not asked again afterwards: the installation itself checks that FFmpeg now works.
    ffmpeg.install().then(() => setState("installed"), fail);
  };

  if (!shown) return <>{children}</>;
  return (
    <Page>
      <div className="ffmpeg-gate">
        <Heading>
          <Logo /> setup
        </Heading>
        <ListState
          loading={state === "unknown" || state === "installing"}
          error={state === "not-installed" || state === "error"}
          errorMessage={error}
          renderLoading={() => <Progress installing={state === "installing"} />}
          renderError={(message) => (message ? <Failure text={message} /> : <NotInstalled onInstall={install} />)}
        >
          <p>
            <b>ffmpeg</b> is ready!
          </p>
          <Button onClick={() => setShown(false)}>continue</Button>
        </ListState>
      </div>
    </Page>
  );
}

function Progress({ installing }: { installing: boolean }) {
  const message = installing ? (
    <>
      installing <b>ffmpeg</b> (this may take a few minutes)...
    </>
  ) : (
    <>
      checking <b>ffmpeg</b> installation...
    </>
  );
  return (
    <div className="ffmpeg-gate-progress" role="status">
      <Spinner message={message} />
    </div>
  );
}

function NotInstalled({ onInstall }: { onInstall: () => void }) {
  return (
    <>
      <p>
        this app requires <ExternalLink href={homePage}>ffmpeg</ExternalLink> in order to edit clips.
      </p>
      <Button onClick={onInstall}>install ffmpeg for me</Button>
    </>
  );
}

function Failure({ text }: { text: string }) {
  return (
    <>
      <p>something went wrong with ffmpeg!</p>
      <p>
        this may be a permissions issue: try running this setup as an admin or{" "}
        <ExternalLink href={downloadPage}>installing ffmpeg</ExternalLink> on your own
      </p>
      <pre className="ffmpeg-gate-error">{text}</pre>
    </>
  );
}
