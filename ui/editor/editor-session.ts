// The editor's live state and the operations every part of the page shares. Values that change
// per frame or per pointer move are LiveValues drawn straight into the DOM; the player's position
// and duration are read from the player itself whenever needed.
import type { Crop } from "../shell/types";
import { changeRange, rangeEnd, wholeRange, type ClipRange } from "./clip-range";
import { cropFromCorners } from "./crop-rect";
import { LiveValue } from "./live-value";
import { initialPlayback, playbackReducer, type Playback, type PlaybackAction } from "./playback";
import { knownDuration, previewLoopTarget, seekTarget } from "./seeking";
import { centredScroll, initialZoom, zoomedIn, zoomedOut } from "./zoom";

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

  dispatch(action: PlaybackAction): void {
    this.playback.set(playbackReducer(this.playback.get(), action));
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
    if (!player) return undefined;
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
    if (this.player) this.seekTo(this.player.currentTime + seconds);
  }

  // Every frame the player presents: the read-out follows it, and the preview loop keeps it
  // inside the clip range.
  presentFrame(mediaTime: number): void {
    this.progress.set(mediaTime);
    this.clock.set(mediaTime);
    if (!this.playback.get().previewing || !this.player) return;
    const jump = previewLoopTarget(mediaTime, this.range.get(), this.duration.get());
    if (jump !== null) this.player.currentTime = jump;
  }

  timeUpdate(): void {
    if (!this.player) return;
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
    strip.scrollLeft = centredScroll(track.offsetWidth, strip.clientWidth, player.currentTime, duration);
  }

  scrollBy(pixels: number): void {
    if (this.strip) this.strip.scrollLeft += pixels;
  }
}
