// The window-wide navigation at the left edge.
import { useRef } from "react";
import { NavLink, useNavigate } from "react-router";
import { useAppStore } from "../stores/app-store";
import { Heading, Icon, Logo, Section, type IconName } from "../look";
import { reportToUser } from "../report-failure";
import { percentDone } from "../queue/progress";
import { editLink } from "../videos/edit-link";
import { openVideo } from "./open-video";
import "./sidebar.css";

function Entry({ to, title, icon, disabled, badge, note }: { to: string; title: string; icon: IconName; disabled?: boolean; badge?: number; note?: string }) {
  return (
    <li>
      <NavLink to={to} end={to === "/"} title={title} aria-label={title} className={"sidebar-entry" + (disabled ? " sidebar-entry-disabled" : "")}>
        <Icon name={icon} />
        {badge ? <span className="sidebar-badge">{badge}</span> : null}
        {note ? <span className="sidebar-note">{note}</span> : null}
      </NavLink>
    </li>
  );
}

export function Sidebar() {
  const navigate = useNavigate();
  const { video, queue, progress } = useAppStore();
  // Beside the count of pending exports, how far the running one is when it says.
  const queueNote = progress ? `${percentDone(progress)}%` : undefined;
  const logo = useRef<HTMLButtonElement>(null);
  const spin = () => {
    logo.current?.classList.remove("sidebar-logo-spin");
    void logo.current?.offsetWidth; // restarts the animation
    logo.current?.classList.add("sidebar-logo-spin");
  };
  return (
    <nav className="sidebar">
      <Heading className="sidebar-heading">
        <button ref={logo} type="button" className="sidebar-logo" onClick={spin}>
          <Logo />
        </button>
      </Heading>
      <Section>
        <ul className="sidebar-list">
          <li>
            <button type="button" title="Open file" aria-label="Open file" className="sidebar-entry" onClick={() => reportToUser(openVideo(navigate))}>
              <Icon name="open" />
            </button>
          </li>
          <Entry to={editLink(video.path) || "/"} title="Edit" icon="edit" disabled={!video.path} />
          <Entry to="/videos" title="Videos" icon="videos" />
          <Entry to="/queue" title="Queue" icon="exportImage" badge={queue.length} note={queueNote} />
          <li className="sidebar-separator" role="separator" />
          <Entry to="/settings" title="Settings" icon="settings" />
          {import.meta.env.DEV && (
            <>
              <li className="sidebar-separator" role="separator" />
              <Entry to="/debug" title="Debug" icon="debug" />
            </>
          )}
        </ul>
      </Section>
    </nav>
  );
}
