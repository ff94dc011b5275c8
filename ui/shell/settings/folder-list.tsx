import { useEffect, useRef } from "react";
import { dialogs } from "../../platform";
import { Button, Icon } from "../look";
import { reportToUser } from "../report-failure";
import { useSettings } from "../stores/settings-store";
import { withoutFolder } from "./setting-fields";

// The library's folders: one button per folder removes it; the last button adds folders picked
// in the folder dialog, which also grants the interface access to them.
export function FolderList() {
  const { settings, setSetting } = useSettings();
  const folders = settings.videoFolders;
  // The dialog may stay open a while; the picks go after the folders listed when it answers.
  const latest = useRef(folders);
  useEffect(() => {
    latest.current = folders;
  });

  const add = async () => {
    const picked = await dialogs.open({ title: "Select video folder(s)", directory: true, multiple: true });
    if (picked?.length) setSetting("videoFolders", [...latest.current, ...picked]);
  };

  return (
    <div className="settings-folders">
      {folders.map((folder, index) => (
        <button
          key={index}
          type="button"
          className="settings-folder"
          title={`Remove folder "${folder}"`}
          onClick={() => setSetting("videoFolders", withoutFolder(folders, index))}
        >
          <span className="settings-folder-path">{folder}</span> <Icon name="x" />
        </button>
      ))}
      <Button className="settings-add-folder" onClick={() => reportToUser(add())}>
        add new folder <Icon name="+" />
      </Button>
      <p>if no folders are set, your OS default video directory is used instead</p>
    </div>
  );
}
