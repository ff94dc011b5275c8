// The X server's own picture of the screen: Xvfb started with -fbdir keeps its framebuffer in
// a file (an XWD image it maps), so the pixels on screen can be read at any moment without
// asking the program or its page anything.
import { closeSync, mkdtempSync, openSync, readSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startDisplay } from "../e2e/support/environment.mjs";

// An Xvfb with its framebuffer in a file of its own; `display` as startDisplay gives it.
export async function startScreenDisplay() {
  const folder = mkdtempSync(join(tmpdir(), "snibo-bench-screen-"));
  const { display, stop } = await startDisplay({ args: ["-fbdir", folder] });
  const screen = new Framebuffer(join(folder, "Xvfb_screen0"));
  return {
    display,
    screen,
    stop: () => {
      screen.close();
      stop();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Reads rectangles of the screen from the XWD file: a header of big-endian 32-bit fields, the
// window name, the colour map, then the rows of 32-bit pixels.
export class Framebuffer {
  constructor(path) {
    this.fd = openSync(path, "r");
    const header = Buffer.alloc(100);
    readSync(this.fd, header, 0, 100, 0);
    const field = (index) => header.readUInt32BE(index * 4);
    const [headerSize, bitsPerPixel, bytesPerLine, colours] = [field(0), field(11), field(12), field(19)];
    if (bitsPerPixel !== 32) throw new Error(`bench: the framebuffer has ${bitsPerPixel} bits per pixel`);
    this.width = field(4);
    this.height = field(5);
    this.bytesPerLine = bytesPerLine;
    this.pixelsAt = headerSize + colours * 12;
  }

  // Every `step`th pixel of every `step`th row of the rectangle from the top left corner to
  // (width, height), as it is now: enough to tell pictures apart at a small cost in reading.
  sample(width, height, step) {
    const row = Buffer.allocUnsafe(width * 4);
    const words = new Uint32Array(row.buffer, row.byteOffset, width);
    const kept = new Uint32Array(Math.ceil(width / step) * Math.ceil(height / step));
    let next = 0;
    for (let y = 0; y < height; y += step) {
      readSync(this.fd, row, 0, row.length, this.pixelsAt + y * this.bytesPerLine);
      for (let x = 0; x < width; x += step) kept[next++] = words[x];
    }
    return kept;
  }

  close() {
    closeSync(this.fd);
  }
}

// Watches the screen's top left `width` by `rows` (where the benchmarks' windows are) every
// `everyMs` from now on, keeping every picture that differs from the one before (every eighth
// pixel of every eighth row: enough to tell a page from a blank window, and read in half a
// millisecond, so that watching takes little from the programs watched) with the wall-clock time
// it was first seen. `settled` waits until the screen has changed (since `after`, if given) and
// then stayed as it is for `quietMs`, and gives the time of that last change.
export function watchScreen(screen, { width = 800, rows = 600, everyMs = 8 } = {}) {
  const frames = [];
  let watching = true;
  const same = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);
  const look = () => {
    const pixels = screen.sample(width, rows, 8);
    if (frames.length > 0 && same(pixels, frames.at(-1).pixels)) return;
    frames.push({ atMs: performance.timeOrigin + performance.now(), pixels });
  };
  look();
  const timer = setInterval(look, everyMs);
  return {
    frames,
    async settled(quietMs, { after = 0, timeoutMs = 30000 } = {}) {
      const end = Date.now() + timeoutMs;
      while (Date.now() < end) {
        const lastChange = frames.at(-1).atMs;
        if (frames.length > 1 && lastChange > after && Date.now() - lastChange >= quietMs) return lastChange;
        await new Promise((r) => setTimeout(r, 50));
      }
      throw new Error("bench: the screen did not settle");
    },
    stop() {
      if (!watching) return;
      watching = false;
      clearInterval(timer);
    },
  };
}

// The first picture that shows the screen as it ended, all but `tolerance` of its pixels.
export function firstLike(frames, tolerance) {
  const final = frames.at(-1).pixels;
  for (const frame of frames) {
    let differing = 0;
    for (let i = 0; i < final.length; ++i) if (frame.pixels[i] !== final[i]) ++differing;
    if (differing <= tolerance * final.length) return frame;
  }
  return frames.at(-1);
}
