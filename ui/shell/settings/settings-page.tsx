import { useId, type ReactNode } from "react";
import { Button, Heading, Icon, Page, PageHeader, WindowTitle } from "../look";
import { reportToUser } from "../report-failure";
import { useSettings } from "../stores/settings-store";
import { AboutPanel } from "./about-panel";
import { Choices } from "./choices";
import { FolderList } from "./folder-list";
import { PageSizeField } from "./number-field";
import "./settings.css";

// One labelled row; the label names the row's controls for assistive technology.
function Row({ label, children }: { label: string; children: (labelId: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="settings-row" role="group" aria-labelledby={id}>
      <span className="settings-label" id={id}>
        {label}:
      </span>
      <div className="settings-control">{children(id)}</div>
    </div>
  );
}

// Every setting but the library's sort, stored as soon as it changes, then the about panel.
export function SettingsPage() {
  const { settings, setSetting, resetSettings } = useSettings();
  return (
    <Page className="settings">
      <WindowTitle parts="settings" />
      <PageHeader>
        <Heading>settings</Heading>
      </PageHeader>
      <div className="settings-rows">
        <Row label="theme">
          {() => (
            <Choices
              setting="theme"
              choices={[
                { value: "auto", label: "auto" },
                { value: "dark", label: "dark" },
                { value: "light", label: "light" },
              ]}
            />
          )}
        </Row>
        <Row label="font">
          {() => (
            <Choices
              setting="font"
              choices={[
                { value: "pelto", label: "pelto" },
                { value: "boring", label: "boring" },
              ]}
            />
          )}
        </Row>
        <Row label="video folders">{() => <FolderList />}</Row>
        <Row label="videos per page">{(labelId) => <PageSizeField labelledBy={labelId} />}</Row>
        <Row label="save audio">
          {() => (
            <Choices
              setting="saveAudio"
              choices={[
                { value: "always", label: "always export with audio" },
                { value: "never", label: "never export with audio" },
                { value: "editor", label: "export audio based on whether editor is muted" },
              ]}
            />
          )}
        </Row>
        <Row label="open files after saving">
          {() => (
            <Choices
              setting="openAfterSave"
              choices={[
                { value: "true", label: "yes please" },
                { value: "folder", label: "show in folder" },
                { value: "false", label: "no thanks i can open my own files" },
              ]}
            />
          )}
        </Row>
        <Row label="custom css">
          {(labelId) => (
            <textarea
              className="field settings-css"
              aria-labelledby={labelId}
              spellCheck={false}
              value={settings.customCss}
              onChange={(event) => setSetting("customCss", event.target.value)}
            />
          )}
        </Row>
        <Row label="reset to default">
          {() => (
            <Button title="Reset settings" aria-label="Reset settings" onClick={() => reportToUser(resetSettings())}>
              <Icon name="danger" />
            </Button>
          )}
        </Row>
      </div>
      <AboutPanel />
    </Page>
  );
}
