// What the player is told to do: play or pause, sound, and looping inside the clip range.

export interface Playback {
  paused: boolean;
  muted: boolean;
  previewing: boolean;
}

export const initialPlayback: Playback = { paused: true, muted: false, previewing: false };

export type PlaybackAction = "toggle-play" | "toggle-mute" | "toggle-preview" | "restart-clip" | "stop-preview";

export function playbackReducer(state: Playback, action: PlaybackAction): Playback {
  switch (action) {
    case "toggle-play":
      return { ...state, paused: !state.paused };
    case "toggle-mute":
      return { ...state, muted: !state.muted };
    case "toggle-preview":
      // Starting the preview plays; leaving it pauses.
      return { ...state, paused: state.previewing, previewing: !state.previewing };
    case "restart-clip":
      return { ...state, paused: false, previewing: true };
    case "stop-preview":
      return state.previewing ? { ...state, previewing: false } : state;
    default:
      throw new Error("Unsupported action");
  }
}
