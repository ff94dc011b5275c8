// The filmstrip's pictures along the timeline: the visible tiles' pictures are asked of the host
// one request at a time, so that zooming and scrolling never pile up FFmpeg runs. What each
// reply says is kept for the video; the next request asks for what is visible by then.
import { filmstripUrl, makeFilmstrip, positionMicroseconds } from "../platform";
import type { EditorSession } from "./editor-session";
import { tilePicture, tileSpan, tileWidthFor, visibleTiles } from "./filmstrip-plan";
import { knownDuration } from "./seeking";

// As many as the host makes in one run.
const picturesPerRequest = 8;
const largestPictureHeight = 512;

export class FilmstripPictures {
  // Whether the video has a picture at a time, by the picture's height and time.
  readonly #known = new Map<string, boolean>();
  readonly #tiles = new Map<number, HTMLImageElement>();
  #busy = false;
  #failed = false;
  #stopped = false;

  constructor(
    private readonly session: EditorSession,
    private readonly source: string,
    private readonly row: HTMLElement,
  ) {}

  stop(): void {
    this.#stopped = true;
  }

  // Lays out the visible tiles, shows the pictures known, and asks for the missing ones.
  refresh = (): void => {
    const { strip, track, player } = this.session;
    const duration = this.session.duration.get();
    if (this.#stopped || !strip || !track) return;
    const height = this.row.clientHeight;
    const layout = {
      trackWidth: track.getBoundingClientRect().width,
      tileWidth: tileWidthFor(height, player ? player.videoWidth / player.videoHeight : 0),
      duration,
    };
    const tiles = knownDuration(duration) && !this.#failed ? visibleTiles(layout, strip.scrollLeft, strip.clientWidth) : [];
    for (const [index, tile] of this.#tiles) {
      if (!tiles.includes(index)) {
        tile.remove();
        this.#tiles.delete(index);
      }
    }
    const pictureHeight = Math.min(largestPictureHeight, Math.max(1, Math.round(height * devicePixelRatio)));
    const frames = this.session.frames.get();
    const keys = this.session.keyFrames.get();
    const wanted = new Set<number>();
    for (const index of tiles) {
      const { start, end } = tileSpan(layout, index);
      const time = positionMicroseconds(tilePicture(start, end, frames, keys));
      const tile = this.#tile(index);
      tile.style.left = `${index * layout.tileWidth}px`;
      tile.style.width = `${layout.tileWidth}px`;
      const known = this.#known.get(`${pictureHeight}:${time}`);
      tile.hidden = known !== true;
      if (known === undefined) wanted.add(time);
      if (known && tile.dataset.time !== String(time)) {
        tile.dataset.time = String(time);
        tile.src = filmstripUrl(this.source, time, pictureHeight);
      }
    }
    // The key frames, which FFmpeg decodes alone, are worth the short wait for the listing.
    if (wanted.size > 0 && !this.#busy && this.session.framesListed.get())
      void this.#ask([...wanted].slice(0, picturesPerRequest), pictureHeight);
  };

  #tile(index: number): HTMLImageElement {
    let tile = this.#tiles.get(index);
    if (!tile) {
      tile = document.createElement("img");
      tile.alt = "";
      tile.draggable = false;
      this.row.append(tile);
      this.#tiles.set(index, tile);
    }
    return tile;
  }

  async #ask(times: number[], height: number): Promise<void> {
    this.#busy = true;
    let shown: unknown = null;
    try {
      shown = await makeFilmstrip(this.source, times, height);
    } catch (failure) {
      // A video FFmpeg cannot read, or no FFmpeg: the strip stays empty for this video.
      this.#failed = true;
      console.warn("cannot make the filmstrip of", this.source, failure);
    }
    this.#busy = false;
    times.forEach((time, i) => this.#known.set(`${height}:${time}`, Array.isArray(shown) && shown[i] === true));
    this.refresh();
  }
}
