// Typed wrappers of the host's commands.
import { send } from "./host";

interface Commands {
  is_ffmpeg_installed: { args: Record<string, never>; result: boolean };
  install_ffmpeg: { args: Record<string, never>; result: null };
  vid_to_img: {
    args: { input: string; output: string; time: string; x: string; y: string; w: string; h: string };
    result: null;
  };
  vid_to_clip: {
    args: {
      input: string;
      output: string;
      start: string;
      duration: string;
      audio: boolean;
      x: string;
      y: string;
      w: string;
      h: string;
    };
    result: null;
  };
  vid_to_clip_copy: {
    args: { input: string; output: string; start: string; duration: string; audio: boolean };
    result: null;
  };
  frame_times: { args: { input: string }; result: { times: number[]; keys: number[] } };
  frame_pictures: {
    args: { input: string; time: string; count: number; width: number; height: number };
    result: string[];
  };
  waveform: { args: { input: string; columns: number }; result: number[] };
  cancel: { args: { id: string }; result: boolean };
  filestat: { args: { filename: string }; result: [number, number] };
  showfile: { args: { filename: string }; result: null };
}

type CommandName = keyof Commands;

// Settles with the command's value or rejects with its error text (a plain string). A task names
// the command for a cancel and for the progress events of a clip export.
export function invoke<K extends CommandName>(
  name: K,
  args: Commands[K]["args"],
  task?: string,
): Promise<Commands[K]["result"]> {
  return send(task === undefined ? { kind: "command", name, args } : { kind: "command", name, args, task });
}
