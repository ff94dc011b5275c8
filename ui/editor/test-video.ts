// jsdom has a video element but no player behind it: these give an element the media facts a
// test needs (duration, position, picture size) and collect the frame callbacks the page
// registers, so a test can present frames itself.
import { vi } from "vitest";

export interface VideoFacts {
  duration?: number;
  currentTime?: number;
  videoWidth?: number;
  videoHeight?: number;
}

export function giveMedia(video: HTMLVideoElement, facts: VideoFacts): HTMLVideoElement {
  let currentTime = facts.currentTime ?? 0;
  Object.defineProperties(video, {
    duration: { configurable: true, get: () => facts.duration ?? NaN },
    currentTime: { configurable: true, get: () => currentTime, set: (value: number) => void (currentTime = value) },
    videoWidth: { configurable: true, get: () => facts.videoWidth ?? 0 },
    videoHeight: { configurable: true, get: () => facts.videoHeight ?? 0 },
  });
  return video;
}

export function mediaVideo(facts: VideoFacts): HTMLVideoElement {
  return giveMedia(document.createElement("video"), facts);
}

type FrameCallback = (now: number, metadata: VideoFrameCallbackMetadata) => void;

// Installs frame callbacks and a silent play/pause on every video element; presentFrame calls
// the callbacks waiting at that moment, as the player does for each frame it shows.
export function installFrameCallbacks() {
  let waiting = new Map<number, FrameCallback>();
  let next = 1;
  const proto = HTMLVideoElement.prototype;
  proto.requestVideoFrameCallback = function (callback: FrameCallback) {
    waiting.set(next, callback);
    return next++;
  };
  proto.cancelVideoFrameCallback = (handle: number) => void waiting.delete(handle);
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
  return {
    presentFrame(mediaTime: number) {
      const due = waiting;
      waiting = new Map();
      for (const callback of due.values()) callback(performance.now(), { mediaTime } as VideoFrameCallbackMetadata);
    },
  };
}
