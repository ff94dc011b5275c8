// While the editor holds a frame, the picture on screen is FFmpeg's own decode of that frame,
// laid over the player's: the player cannot be trusted to show, paused, the frame it was sent
// to (it lands some seeks on key frames, and reads some files' timing differently), while a
// still export decodes exactly this picture. Pictures come from the host in runs, sized to the
// picture's place on screen, and the player's picture stands until the held frame's is there.
import { framePictures } from "../platform";
import { pictureShapeEvents, type EditorSession } from "./editor-session";
import type { FrameTimes } from "./frames";
import { nextPictureRun, picturesToDrop, type PictureRun } from "./picture-runs";

// Enough for the frames around a few places the user steps between.
const keptPictures = 120;

interface PictureSize {
  width: number;
  height: number;
}

export class ExactPictures {
  // Picture addresses by frame index; null for a frame that FFmpeg did not give.
  readonly #pictures = new Map<number, string | null>();
  #size: PictureSize | null = null;
  // Frames whose pictures are being decoded, and which of the two kinds of request is out.
  readonly #requested = new Set<number>();
  readonly #busy = new Set<"held" | "around">();
  #failed = false;
  #stopped = false;
  readonly #unsubscribe: (() => void)[];

  constructor(
    private readonly session: EditorSession,
    private readonly source: string,
    private readonly image: HTMLImageElement,
  ) {
    this.#unsubscribe = [session.held.subscribe(this.refresh), session.frames.subscribe(this.#forget)];
    // The picture's place changes with the window, and its shape with the video.
    window.addEventListener("resize", this.refresh);
    for (const event of pictureShapeEvents) session.player?.addEventListener(event, this.refresh);
    this.refresh();
  }

  stop(): void {
    this.#stopped = true;
    this.#unsubscribe.forEach((unsubscribe) => unsubscribe());
    window.removeEventListener("resize", this.refresh);
    for (const event of pictureShapeEvents) this.session.player?.removeEventListener(event, this.refresh);
    this.#hide();
  }

  // Shows the held frame's picture when it is there, and asks for what is missing.
  refresh = (): void => {
    if (this.#stopped) return;
    const held = this.session.held.get();
    const size = this.#measure();
    if (held === null || !size || this.#failed) return this.#hide();
    if (size.width !== this.#size?.width || size.height !== this.#size?.height) {
      this.#pictures.clear();
      this.#size = size;
    }
    const picture = this.#pictures.get(held);
    if (picture) this.#show(held, picture);
    else this.#hide();
    this.#fetch();
  };

  // Another video's frames: what was decoded belongs to the old ones.
  #forget = (): void => {
    this.#pictures.clear();
    this.refresh();
  };

  // The held frame's own picture and the runs around it are asked for separately, one of each
  // at a time, so that a seek never waits for a run decoded for the place it left.
  #fetch(): void {
    const frames = this.session.frames.get();
    const held = this.session.held.get();
    const size = this.#size;
    if (!frames || held === null || !size) return;
    const coming = (index: number) => this.#pictures.has(index) || this.#requested.has(index);
    const run = nextPictureRun(coming, held, frames.length);
    if (!run) return;
    const slot = run.from === held ? "held" : "around";
    if (this.#busy.has(slot)) return;
    this.#busy.add(slot);
    void this.#decode(frames, run, size).finally(() => {
      this.#busy.delete(slot);
      this.refresh();
    });
  }

  async #decode(frames: FrameTimes, run: PictureRun, size: PictureSize): Promise<void> {
    const indexes = Array.from({ length: run.count }, (_, offset) => run.from + offset);
    indexes.forEach((index) => this.#requested.add(index));
    try {
      const pictures = await framePictures({ input: this.source, time: frames[run.from], ...run, ...size });
      // A reply for other frames or another size is of no use.
      if (this.session.frames.get() !== frames || this.#size !== size) return;
      indexes.forEach((index, offset) => this.#pictures.set(index, pictures[offset] ?? null));
      const held = this.session.held.get() ?? run.from;
      for (const index of picturesToDrop(this.#pictures.keys(), held, keptPictures)) this.#pictures.delete(index);
    } catch (failure) {
      // The player's own picture stays; nothing more is asked for this video.
      console.error("cannot decode the frames of", this.source, failure);
      this.#failed = true;
    } finally {
      indexes.forEach((index) => this.#requested.delete(index));
    }
  }

  // The picture's size on screen in device pixels, never more than the video's own.
  #measure(): PictureSize | null {
    const player = this.session.player;
    if (!player || player.videoWidth <= 0 || player.videoHeight <= 0) return null;
    const { videoWidth, videoHeight, clientWidth, clientHeight } = player;
    const pixels = window.devicePixelRatio || 1;
    const scale = Math.min((clientWidth * pixels) / videoWidth, (clientHeight * pixels) / videoHeight, 1);
    if (!(scale > 0)) return null;
    return { width: Math.max(1, Math.round(videoWidth * scale)), height: Math.max(1, Math.round(videoHeight * scale)) };
  }

  #show(index: number, picture: string): void {
    const image = this.image;
    if (image.dataset.frame === String(index) && !image.hidden) return;
    image.src = picture;
    // Revealed once decoded, so that it never flashes half drawn, and only if it is still the
    // frame held.
    image
      .decode()
      .catch(() => undefined)
      .then(() => {
        if (this.#stopped || image.src !== picture || this.session.held.get() !== index) return;
        image.dataset.frame = String(index);
        image.hidden = false;
      });
  }

  #hide(): void {
    this.image.hidden = true;
    delete this.image.dataset.frame;
  }
}
