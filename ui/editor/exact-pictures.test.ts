import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EditorSession } from "./editor-session";
import { ExactPictures } from "./exact-pictures";
import { giveMedia } from "./test-video";

describe("exact pictures", () => {
  const postMessage = vi.fn((_message: unknown) => new Promise<string>(() => {}));
  const asked = () => postMessage.mock.calls.map(([message]) => message as { name: string; args: { width: number; height: number } });

  beforeEach(() => {
    window.webkit = { messageHandlers: { snibo: { postMessage } } };
  });
  afterEach(() => postMessage.mockClear());

  it("asks for the held frame's picture once the player knows the picture's size, which may come after the metadata", () => {
    const session = new EditorSession();
    const facts = { duration: 2, videoWidth: 0, videoHeight: 0 };
    const player = giveMedia(document.createElement("video"), facts);
    Object.defineProperties(player, { clientWidth: { value: 736 }, clientHeight: { value: 435 } });
    session.player = player;
    const pictures = new ExactPictures(session, "/v/phone.mp4", document.createElement("img"));
    session.setFrames([0, 0.5, 1, 1.5]);
    player.dispatchEvent(new Event("loadedmetadata"));
    expect(asked()).toEqual([]);

    [facts.videoWidth, facts.videoHeight] = [320, 240];
    player.dispatchEvent(new Event("resize"));
    expect(asked()).toMatchObject([{ name: "frame_pictures", args: { width: 320, height: 240 } }]);
    pictures.stop();
  });
});
