// The editor's live state and the operations every part of the page shares. Values that change
// per frame or per pointer move are LiveValues drawn straight into the DOM. The position is the
// player's while it plays; once the video's own frames are known, a paused editor holds a frame
// of its own, since a paused player cannot be trusted to show or report the frame it was sent to.
import { frameTime } from "../shell/shared";
import type { Crop } from "../shell/types";
import { changeRange, rangeEnd, wholeRange, type ClipRange } from "./clip-range";
import { cropFromCorners } from "./crop-rect";
import { frameAt, frameStep, seekFrame, type FrameTimes } from "./frames";
import { LiveValue } from "./live-value";
import { initialPlayback, playbackReducer, type Playback, type PlaybackAction } from "./playback";
import { knownDuration, previewLoopTarget, seekTarget } from "./seeking";
import { centredScroll, initialZoom, zoomedIn, zoomedOut } from "./zoom";

// The player's events after which its picture's size (videoWidth, videoHeight) may be new. The
// size is not always known yet when the metadata arrives: "resize" follows once it is.
export const pictureShapeEvents = ["loadedmetadata", "resize"] as const;

export class EditorSession {
  // Elements registered by the components that own them.
  player: HTMLVideoElement | null = null;
  strip: HTMLElement | null = null;
  track: HTMLElement | null = null;
  cropBox: HTMLElement | null = null;

  readonly playback = new LiveValue<Playback>(initialPlayback);
  // The media duration as the player knows it now; 0 while it is unknown or not finite.
  readonly duration = new LiveValue(0);
  readonly range = new LiveValue<ClipRange>(wholeRange);
  // Null until a crop is drawn.
  readonly crop = new LiveValue<Crop | null>(null);
  readonly zoom = new LiveValue(initialZoom);
  // The time read-out's text source (null before the first update) and the seek bar's value.
  readonly clock = new LiveValue<number | null>(null);
  readonly progress = new LiveValue(0);
  // The hover line's place as a fraction of the timeline.
  readonly hover = new LiveValue(0);
  // The video's frame times as FFmpeg lists them; null until they are known.
  readonly frames = new LiveValue<FrameTimes | null>(null);
  // The times of the video's key frames, where a copied clip can start; null until known.
  readonly keyFrames = new LiveValue<FrameTimes | null>(null);
  // Whether the listing of the frames has ended, with or without them.
  readonly framesListed = new LiveValue(false);
  // The frame a paused editor holds on screen, by its index in `frames`; null while playing or
  // while the frames are unknown.
  readonly held = new LiveValue<number | null>(null);

  dispatch(action: PlaybackAction): void {
    const wasPaused = this.playback.get().paused;
    this.playback.set(playbackReducer(this.playback.get(), action));
    if (this.playback.get().paused !== wasPaused) this.holdShownFrame();
  }

  // A new video's frames, or null while they are unknown.
  setFrames(frames: FrameTimes | null): void {
    this.frames.set(frames && frames.length > 0 ? frames : null);
    this.holdShownFrame();
  }

  // The position now: the held frame's time, or the player's own.
  position(): number {
    const frames = this.frames.get();
    const held = this.held.get();
    if (frames && held !== null) return frames[held];
    return this.player?.currentTime ?? 0;
  }

  // The time of the frame on screen: the start of the frame shown at the position once the
  // frames are known, the position itself before.
  shownTime(): number {
    const frames = this.frames.get();
    const position = this.position();
    return frames ? frames[frameAt(frames, position)] : position;
  }

  // On pausing, or when the frames become known while paused, the editor takes over the frame
  // the player was showing; on playing it gives it back.
  private holdShownFrame(): void {
    const frames = this.frames.get();
    if (!frames || !this.player || !this.playback.get().paused) {
      this.held.set(null);
      return;
    }
    // The player already shows about this frame: sending it there again would only make it
    // search for a key frame.
    this.showFrame(frames, frameAt(frames, this.player.currentTime), false);
  }

  private showFrame(frames: FrameTimes, index: number, movePlayer = true): number {
    const time = frames[index];
    if (this.playback.get().paused) this.held.set(index);
    if (this.player && movePlayer) this.player.currentTime = time;
    this.clock.set(time);
    this.progress.set(time);
    const duration = this.duration.get();
    if (knownDuration(duration)) this.hover.set(time / duration);
    return time;
  }

  togglePlay = () => this.dispatch("toggle-play");
  toggleMute = () => this.dispatch("toggle-mute");
  togglePreview = () => this.dispatch("toggle-preview");

  restartClip(): void {
    this.jumpTo(this.range.get().start);
    this.dispatch("restart-clip");
  }

  // Sets the player's position by the wrap rule; returns the position set, or undefined while
  // the duration is unknown.
  seekTo(time: number, wrap = true): number | undefined {
    const player = this.player;
    const duration = this.duration.get();
    if (!player || !knownDuration(duration)) return undefined;
    const frames = this.frames.get();
    if (frames) return this.showFrame(frames, seekFrame(frames, time, wrap, this.position()));
    const target = seekTarget(time, wrap, player.currentTime, duration);
    if (target === null) return undefined;
    player.currentTime = target;
    this.clock.set(target);
    this.hover.set(target / duration);
    return target;
  }

  // Jumps to a place given as a fraction of the duration, such as an edge of the range. A jump
  // lands there (at most on the last frame) and never wraps: only steps wrap.
  jumpTo(fraction: number): void {
    this.seekTo(fraction * this.duration.get(), false);
  }

  stepBy(seconds: number): void {
    if (this.player) this.seekTo(this.position() + seconds);
  }

  // One frame forward or back, wrapping at the ends: the video's own next or previous frame
  // once they are known, a 60th of a second before.
  stepFrame(direction: 1 | -1): void {
    const frames = this.frames.get();
    if (!frames || !this.player || !knownDuration(this.duration.get())) return this.stepBy(direction * frameTime);
    this.showFrame(frames, frameStep(frames, frameAt(frames, this.position()), direction));
  }

  // Every frame the player presents: the read-out follows it, and the preview loop keeps it
  // inside the clip range. While the editor holds a frame, the player's report of what it
  // presents does not move the position.
  presentFrame(mediaTime: number): void {
    const holding = this.held.get() !== null;
    if (!holding) {
      this.progress.set(mediaTime);
      this.clock.set(mediaTime);
    }
    if (!this.playback.get().previewing || !this.player) return;
    const jump = previewLoopTarget(holding ? this.position() : mediaTime, this.range.get(), this.duration.get());
    if (jump === null) return;
    if (holding) this.seekTo(jump, false);
    else this.player.currentTime = jump;
  }

  timeUpdate(): void {
    if (!this.player || this.held.get() !== null) return;
    this.progress.set(this.player.currentTime);
    this.clock.set(this.player.currentTime);
  }

  setRange(newStart?: number, newEnd?: number, offset?: number): void {
    this.range.set(changeRange(this.range.get(), newStart, newEnd, offset));
  }

  rangeEnd(): number {
    return rangeEnd(this.range.get());
  }

  setCrop(x1: number, y1: number, x2: number, y2: number): void {
    this.crop.set(cropFromCorners(x1, y1, x2, y2));
  }

  removeCrop = () => this.setCrop(0, 0, 1, 1);

  zoomIn = () => this.zoom.set(zoomedIn(this.zoom.get()));
  zoomOut = () => this.zoom.set(zoomedOut(this.zoom.get()));
  resetZoom = () => this.zoom.set(initialZoom);

  // Scrolls the timeline so that the current position is in the middle of the visible strip.
  centerTrack(): void {
    const { strip, track, player } = this;
    const duration = this.duration.get();
    if (!strip || !track || !player || !knownDuration(duration)) return;
    strip.scrollLeft = centredScroll(track.offsetWidth, strip.clientWidth, this.position(), duration);
  }

  scrollBy(pixels: number): void {
    if (this.strip) this.strip.scrollLeft += pixels;
  }
}
