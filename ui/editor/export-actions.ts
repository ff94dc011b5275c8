// "Save image" and "Save clip": ask for an output file, then queue the export. The dialog is
// awaited without holding anything up, so a still takes the frame and the crop of the moment the
// dialog is confirmed, while a clip takes the range and the sound of the moment it was asked for.
// A clip needs a known duration: without one there is nothing to ask for, and nothing is queued.
// Once the video's frames are known, a still is the frame on screen and a clip runs from the
// frame shown at the range's start to the one shown at its end, both whole.
import { dialogs } from "../platform";
import type { SaveChoice, SaveOptions } from "../platform/dialogs";
import type { ExportRecord, Settings } from "../shell/types";
import { rangeEnd } from "./clip-range";
import type { EditorSession } from "./editor-session";
import { uncropped } from "./crop-rect";
import {
  ImageSaveFilters,
  clipAudio,
  clipCopyRecord,
  clipRecord,
  clipSaveFilters,
  isLosslessFilter,
  stillRecord,
} from "./export-records";
import { clipSpan } from "./frames";
import { knownDuration } from "./seeking";
import { videoName } from "./video-name";

export interface ExportContext {
  session: EditorSession;
  videoPath: string;
  saveAudio: Settings["saveAudio"];
  pushExport(record: ExportRecord): void;
  // The native save dialog: the confirmed path, with the file type filter chosen where the
  // dialog tells it, or null when cancelled.
  save?(options: SaveOptions): Promise<string | SaveChoice | null>;
}

function savedPath(answer: string | SaveChoice | null): string | null {
  return typeof answer === "object" && answer !== null ? answer.path : answer;
}

export async function saveImage({ session, videoPath, pushExport, save = dialogs.save }: ExportContext) {
  const output = savedPath(await save({ defaultPath: videoName(videoPath), filters: ImageSaveFilters }));
  if (output === null) return;
  pushExport(stillRecord(videoPath, output, session.player ? session.shownTime() : NaN, session.crop.get()));
}

export async function saveClip({ session, videoPath, saveAudio, pushExport, save = dialogs.saveAs }: ExportContext) {
  if (!session.player) throw new Error("Could not find elements");
  if (!knownDuration(session.duration.get())) return;
  const range = session.range.get();
  const audio = clipAudio(saveAudio, session.playback.get().muted);
  // Stream copy cannot crop: the lossless file types are offered only for the whole frame.
  const lossless = uncropped(session.crop.get());
  const answer = await save({ defaultPath: videoName(videoPath), filters: clipSaveFilters(lossless) });
  const output = savedPath(answer);
  // The duration is taken as it is when the dialog answers; another video may be loading by then.
  const duration = session.duration.get();
  if (output === null || !knownDuration(duration)) return;
  const frames = session.frames.get();
  const span = frames
    ? clipSpan(frames, range.start * duration, rangeEnd(range) * duration, duration)
    : { start: range.start * duration, duration: range.width * duration };
  const crop = session.crop.get();
  if (lossless && uncropped(crop) && typeof answer === "object" && isLosslessFilter(answer?.filter ?? null)) {
    pushExport(clipCopyRecord(videoPath, output, span, audio));
  } else {
    pushExport(clipRecord(videoPath, output, span, audio, crop));
  }
}
