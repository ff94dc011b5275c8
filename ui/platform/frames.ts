// The video's own frames as FFmpeg sees them: their times, and their pictures.
import { invoke } from "./commands";
import { positionText } from "./time-text";

export interface FrameListing {
  // The presentation times of the first video stream's frames, in seconds from the zero that the
  // exports' times count from, ascending.
  times: number[];
  // The times of those that are key frames, where a copied clip can start.
  keys: number[];
}

export function frameTimes(input: string): Promise<FrameListing> {
  return invoke("frame_times", { input });
}

interface PictureRequest {
  input: string;
  // The time of the first frame wanted; the following frames come after it.
  time: number;
  count: number;
  width: number;
  height: number;
}

// Up to `count` consecutive frames from the one at `time`, decoded as a still export decodes
// them and scaled to width x height, as image addresses the view can show.
export function framePictures({ input, time, count, width, height }: PictureRequest): Promise<string[]> {
  return invoke("frame_pictures", { input, time: positionText(time), count, width, height });
}

// The loudness of the video's sound: the peak (0 to 1) of each of `columns` equal parts of its
// length; none for a video without sound.
export function waveform(input: string, columns: number): Promise<number[]> {
  return invoke("waveform", { input, columns });
}
