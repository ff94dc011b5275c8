// Everything of the interface that is not a page: the sidebar, the gate, drops and the full
// screen keys around the page of the current route.
import { useEffect } from "react";
import { Outlet, useNavigate } from "react-router";
import { appWindow } from "../../platform";
import { FfmpegGate } from "../gate/ffmpeg-gate";
import { Section } from "../look";
import { reportToUser } from "../report-failure";
import { applyFullscreenKey } from "./fullscreen-keys";
import { openPath } from "./open-video";
import { Sidebar } from "./sidebar";
import "./app-frame.css";

export function AppFrame() {
  const navigate = useNavigate();

  // Of the dropped paths only the first is opened.
  useEffect(() => appWindow.onFileDrop((paths) => reportToUser(openPath(paths[0], navigate))), [navigate]);

  useEffect(() => {
    const onKeyUp = (event: KeyboardEvent) => reportToUser(applyFullscreenKey(event));
    window.addEventListener("keyup", onKeyUp);
    return () => window.removeEventListener("keyup", onKeyUp);
  }, []);

  return (
    <>
      <Sidebar />
      <main className="app-main">
        <Section>
          <FfmpegGate>
            <Outlet />
          </FfmpegGate>
        </Section>
      </main>
    </>
  );
}
