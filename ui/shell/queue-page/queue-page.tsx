// The pending exports, the running one first.
import { Heading, Icon, Page, PageHeader, Spinner, WindowTitle } from "../look";
import { useAppStore } from "../stores/app-store";
import type { ExportRecord } from "../types";
import { formatTime } from "../format-time";
import "./queue-page.css";

// A still's moment, or a clip's range as chosen in the editor.
function timeRange(record: ExportRecord): string {
  return record.command === "vid_to_clip"
    ? `${formatTime(record.start)}-${formatTime(record.start + record.duration)}`
    : formatTime(record.time);
}

function QueueRow({ record, active }: { record: ExportRecord; active: boolean }) {
  const time = timeRange(record);
  const sound = record.command === "vid_to_clip" && record.audio;
  return (
    <tr>
      <td title={record.input}>{record.input}</td>
      <td title={record.output}>{record.output}</td>
      <td className="queue-time" title={time}>
        {time}
      </td>
      <td className="queue-audio">{sound ? <Icon name="sound" title="Sound" /> : <Icon name="muted" title="Muted" />}</td>
      <td className="queue-active">{active && <Spinner />}</td>
    </tr>
  );
}

export function QueuePage() {
  const { queue } = useAppStore();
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
            <col className="queue-narrow-column" />
          </colgroup>
          <thead>
            <tr>
              <th>input</th>
              <th>output</th>
              <th>time</th>
              <th>audio</th>
              <th>active</th>
            </tr>
          </thead>
          <tbody>
            {queue.map((record, index) => (
              // Records carry no id and equal ones may follow each other; rows hold no state,
              // so their place in the queue serves as the key.
              <QueueRow key={index} record={record} active={index === 0} />
            ))}
          </tbody>
        </table>
      )}
    </Page>
  );
}
