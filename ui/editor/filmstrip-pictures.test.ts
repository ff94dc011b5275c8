import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EditorSession } from "./editor-session";
import { FilmstripPictures } from "./filmstrip-pictures";

// A timeline of 10 s over 1000 px, 200 px of it visible, with a 48 px strip: 85 px tiles.
function layOut(session: EditorSession) {
  session.strip = { scrollLeft: 0, clientWidth: 200 } as HTMLElement;
  session.track = { getBoundingClientRect: () => ({ width: 1000 }) } as HTMLElement;
  session.duration.set(10);
  session.framesListed.set(true);
  const row = document.createElement("div");
  Object.defineProperty(row, "clientHeight", { value: 48 });
  return row;
}

describe("filmstrip pictures", () => {
  const replies: ((envelope: object) => void)[] = [];
  const requests = () => postMessage.mock.calls.map(([message]) => message as { op: string; args: { times: number[]; height: number } });
  // The host answers each request when the test says.
  const postMessage = vi.fn((_message: unknown) => new Promise<string>((resolve) => replies.push((envelope) => resolve(JSON.stringify(envelope)))));
  const answer = async (envelope: object) => {
    replies.shift()!(envelope);
    await new Promise((settle) => setTimeout(settle));
  };

  beforeEach(() => {
    window.webkit = { messageHandlers: { snibo: { postMessage } } };
    window.__sniboMediaBase = "http://127.0.0.1:1/token/";
  });
  afterEach(() => {
    postMessage.mockClear();
    replies.length = 0;
  });

  it("asks for the visible tiles one request at a time, shows what comes, then asks only for what is new", async () => {
    const session = new EditorSession();
    const row = layOut(session);
    const pictures = new FilmstripPictures(session, "/v/trip.mp4", row);
    pictures.refresh();
    pictures.refresh();
    // Tiles 0 to 3 (one beyond the visible part) start at 0, 0.85, 1.7 and 2.55 s, each asked a
    // tenth of a millisecond early.
    expect(requests()).toHaveLength(1);
    expect(requests()[0]).toMatchObject({ op: "filmstrip.make", args: { path: "/v/trip.mp4", height: 48 } });
    expect(requests()[0].args.times.map((time) => Math.round(time / 100))).toEqual([0, 8499, 16999, 25499]);
    const tiles = () => [...row.querySelectorAll("img")];
    expect(tiles().every((tile) => tile.hidden)).toBe(true);

    await answer({ ok: [true, true, true, false] });
    expect(tiles().map((tile) => tile.hidden)).toEqual([false, false, false, true]);
    expect(tiles()[1].src).toBe(`http://127.0.0.1:1/token/%2Fv%2Ftrip.mp4?filmstrip=${requests()[0].args.times[1]}&height=48`);
    expect(tiles()[1].style.left).toBe("85px");
    expect(requests()).toHaveLength(1);

    session.strip!.scrollLeft = 170;
    pictures.refresh();
    expect(requests()[1].args.times.map((time) => Math.round(time / 100))).toEqual([33999, 42499]);
    // Tile 0 is out of view and gone.
    expect(tiles()).toHaveLength(5);
  });

  it("waits for the frame listing, whose key frames are quicker to decode", () => {
    const session = new EditorSession();
    const row = layOut(session);
    session.framesListed.set(false);
    const pictures = new FilmstripPictures(session, "/v/trip.mp4", row);
    pictures.refresh();
    expect(requests()).toHaveLength(0);
    session.keyFrames.set([0, 2, 4]);
    session.framesListed.set(true);
    pictures.refresh();
    // Tile 2 (1.7 to 2.55 s) shows the key frame at 2 s.
    expect(requests()[0].args.times.map((time) => Math.round(time / 100))).toEqual([0, 8499, 19999, 25499]);
  });

  it("stays empty and asks no more once the host cannot make the pictures", async () => {
    const session = new EditorSession();
    const row = layOut(session);
    const pictures = new FilmstripPictures(session, "/v/broken.mp4", row);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    pictures.refresh();
    await answer({ err: "ffmpeg cannot read it" });
    session.strip!.scrollLeft = 500;
    pictures.refresh();
    expect(requests()).toHaveLength(1);
    expect(row.querySelectorAll("img")).toHaveLength(0);
  });
});
