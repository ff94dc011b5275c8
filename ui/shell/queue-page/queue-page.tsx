// The pending exports, the running one first.
import { Button, Heading, Icon, Page, PageHeader, Spinner, WindowTitle } from "../look";
import { cancelExport } from "../queue/export-queue-runner";
import { percentDone, secondsLeft, timeLeftText } from "../queue/progress";
import { reportToUser } from "../report-failure";
import { useAppStore } from "../stores/app-store";
import type { ExportProgressState, ExportRecord, QueuedExport } from "../types";
import { formatTime } from "../format-time";
import "./queue-page.css";

// A still's moment, or a clip's range as chosen in the editor.
function timeRange(record: ExportRecord): string {
  return record.command === "vid_to_img"
    ? formatTime(record.time)
    : `${formatTime(record.start)}-${formatTime(record.start + record.duration)}`;
}

// The running export's bar, percentage and time left; a spinner until it reports any, and for
// a still, which never does.
function ActiveState({ progress }: { progress?: ExportProgressState }) {
  if (!progress) return <Spinner />;
  const percent = percentDone(progress);
  const left = secondsLeft(progress);
  return (
    <div className="queue-progress">
      <progress max={100} value={percent} aria-label="Export progress" />
      <span className="queue-percent">{percent}%</span>
      <span className="queue-left">{left === undefined ? "" : timeLeftText(left)}</span>
    </div>
  );
}

function QueueRow({ record, active, progress, onCancel }: { record: QueuedExport; active: boolean; progress?: ExportProgressState; onCancel(): void }) {
  const time = timeRange(record);
  const sound = record.command !== "vid_to_img" && record.audio;
  return (
    <tr>
      <td title={record.input}>{record.input}</td>
      <td title={record.output}>{record.output}</td>
      <td className="queue-time" title={time}>
        {time}
      </td>
      <td className="queue-audio">{sound ? <Icon name="sound" title="Sound" /> : <Icon name="muted" title="Muted" />}</td>
      <td className="queue-active">{active && <ActiveState progress={progress} />}</td>
      <td className="queue-cancel">
        <Button className="queue-cancel-button" title="Cancel export" aria-label="Cancel export" onClick={onCancel}>
          <Icon name="x" />
        </Button>
      </td>
    </tr>
  );
}

export function QueuePage() {
  const { queue, progress, removeExport } = useAppStore();
  return (
    <Page>
      <WindowTitle parts="queue" />
      <PageHeader>
        <Heading>queue</Heading>
      </PageHeader>
      {queue.length === 0 ? (
        <p>there's nothing in the queue :)</p>
      ) : (
        <table className="queue-table">
          <colgroup>
            <col />
            <col />
            <col className="queue-time-column" />
            <col className="queue-narrow-column" />
            <col className="queue-active-column" />
            <col className="queue-narrow-column" />
          </colgroup>
          <thead>
            <tr>
              <th>input</th>
              <th>output</th>
              <th>time</th>
              <th>audio</th>
              <th>active</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {queue.map((record, index) => (
              <QueueRow
                key={record.task}
                record={record}
                active={index === 0}
                progress={index === 0 && progress?.task === record.task ? progress : undefined}
                onCancel={() => reportToUser(cancelExport(queue, record.task, removeExport))}
              />
            ))}
          </tbody>
        </table>
      )}
    </Page>
  );
}
