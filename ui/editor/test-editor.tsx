// The editor page as the tests drive it: inside the stores and a router, with the host's message
// channel answered here (the save dialog gives `host.saveAnswer`) and the player given the media
// facts that jsdom's video element lacks.
import { cleanup, fireEvent, render } from "@testing-library/react";
import { Profiler } from "react";
import { createMemoryRouter, RouterProvider, useRouteError } from "react-router";
import { afterEach, beforeEach, vi } from "vitest";
import { AppStoreProvider, useAppStore, type AppStore } from "../shell/stores/app-store";
import { SettingsProvider } from "../shell/stores/settings-store";
import { EditorPage } from "./editor-page";
import { giveMedia, installFrameCallbacks, type VideoFacts } from "./test-video";

export const videoPath = "/home/me/Videos/holiday clip.mp4";
export const editLink = (path: string) => "/edit?v=" + encodeURIComponent(path);

export const host = {
  saveAnswer: null as string | null,
  postMessage: vi.fn(async (message: { op?: string }) => JSON.stringify({ ok: message.op === "dialog.save" ? host.saveAnswer : null })),
  frames: undefined as unknown as ReturnType<typeof installFrameCallbacks>,
  // The save dialogs the page has opened.
  saveDialogs: () => host.postMessage.mock.calls.filter(([message]) => message.op === "dialog.save"),
};

// Every test file that renders the editor installs the host and the player's frame callbacks, and
// takes the page down after each test.
export function useEditorHost(): void {
  beforeEach(() => {
    host.frames = installFrameCallbacks();
    window.webkit = { messageHandlers: { snibo: { postMessage: host.postMessage } } };
    host.saveAnswer = null;
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    host.postMessage.mockClear();
    localStorage.clear();
  });
}

function RouteFailure() {
  return <p>{(useRouteError() as Error).message}</p>;
}

export function renderEditor(path = editLink(videoPath)) {
  let commits = 0;
  let store!: AppStore;
  function StoreProbe() {
    store = useAppStore();
    return null;
  }
  const router = createMemoryRouter(
    [
      {
        path: "/edit",
        element: (
          <Profiler id="editor" onRender={() => commits++}>
            <EditorPage />
          </Profiler>
        ),
        errorElement: <RouteFailure />,
      },
      { path: "/videos", element: null },
    ],
    { initialEntries: [path] },
  );
  const view = render(
    <SettingsProvider>
      <AppStoreProvider>
        <StoreProbe />
        <RouterProvider router={router} />
      </AppStoreProvider>
    </SettingsProvider>,
  );
  const find = <E extends Element>(selector: string) => view.container.querySelector<E>(selector)!;
  return { router, find, commits: () => commits, store: () => store };
}

export type FindInEditor = ReturnType<typeof renderEditor>["find"];

// A loaded video (10 s, 640x360 unless told otherwise), with the picture box and the timeline laid
// out as given. The facts stay live: changing them later changes what the player reports.
export function loadVideo(find: FindInEditor, facts: VideoFacts = { duration: 10, videoWidth: 640, videoHeight: 360 }) {
  const video = giveMedia(find<HTMLVideoElement>("video"), facts);
  fireEvent(video, new Event("durationchange"));
  place(find(".crop"), 0, 0, 640, 360);
  place(find(".progress"), 100, 400, 1000, 40);
  place(find(".trackbar"), 100, 400, 1000, 40);
  return video;
}

function place(element: Element, left: number, top: number, width: number, height: number) {
  element.getBoundingClientRect = () => new DOMRect(left, top, width, height);
}

export const percent = (element: HTMLElement, property: "left" | "width") => parseFloat(element.style[property]);
