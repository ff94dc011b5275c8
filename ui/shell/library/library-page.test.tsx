import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FolderEntry } from "../../platform/files";
import { AppStoreProvider } from "../stores/app-store";
import { SettingsProvider } from "../stores/settings-store";
import { LibraryPage } from "./library-page";

// The host lists the video folder only when the test answers; everything else it answers at once.
let listings: { resolve: (entries: FolderEntry[]) => void }[];
const answer = async (message: { kind: string; op?: string; name?: string }) => {
  if (message.op === "fs.readDir") return { ok: await new Promise((resolve) => listings.push({ resolve })) };
  if (message.op === "path.videoDir") return { ok: "/home/me/Videos" };
  return { ok: null };
};
const postMessage = vi.fn(async (message: { kind: string; op?: string; name?: string }) => JSON.stringify(await answer(message)));

beforeEach(() => {
  listings = [];
  window.webkit = { messageHandlers: { snibo: { postMessage } } };
  // jsdom has no player, no layout and no scrolling: every file plays, no preview comes into view.
  vi.spyOn(HTMLMediaElement.prototype, "canPlayType").mockReturnValue("maybe");
  vi.stubGlobal("IntersectionObserver", class { observe() {} disconnect() {} });
  vi.spyOn(window, "scrollTo").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  postMessage.mockClear();
  localStorage.clear();
});

function renderLibrary() {
  const router = createMemoryRouter(
    [
      { path: "/videos/:page?", element: <LibraryPage /> },
      { path: "/settings", element: null },
    ],
    { initialEntries: ["/videos"] },
  );
  render(
    <SettingsProvider>
      <AppStoreProvider>
        <RouterProvider router={router} />
      </AppStoreProvider>
    </SettingsProvider>,
  );
  return router;
}

const video = (name: string): FolderEntry => ({ path: "/home/me/Videos/./" + name, name, mtime: 1718000000000, size: 1024 });

describe("LibraryPage", () => {
  it("keeps the newer list when a scan of a page that has gone answers late", async () => {
    const router = renderLibrary();
    await waitFor(() => expect(listings).toHaveLength(1));
    // The user leaves while the first scan runs and comes back, which scans again.
    await act(() => router.navigate("/settings"));
    await act(() => router.navigate("/videos"));
    await waitFor(() => expect(listings).toHaveLength(2));

    await act(async () => listings[1].resolve([video("new.mp4")]));
    await waitFor(() => expect(screen.getByText("new.mp4")).toBeDefined());
    await act(async () => listings[0].resolve([video("old.mp4")]));
    // Let the late scan finish too.
    await act(async () => new Promise((resolve) => setTimeout(resolve, 10)));
    expect(screen.queryByText("old.mp4")).toBeNull();
    expect(screen.getByText("new.mp4")).toBeDefined();
  });

  it("offers every name as a suggestion while the search field has the focus", async () => {
    renderLibrary();
    await waitFor(() => expect(listings).toHaveLength(1));
    await act(async () => listings[0].resolve([video("b.mp4"), video("a.mp4")]));
    await waitFor(() => expect(screen.getByText("a.mp4")).toBeDefined());
    const field = screen.getByRole("combobox", { name: "Search" });
    const suggestions = () => [...document.querySelectorAll("datalist option")].map((option) => option.getAttribute("value"));
    expect(suggestions()).toEqual([]);
    fireEvent.focus(field);
    expect(suggestions()).toEqual(["b.mp4", "a.mp4"]);
    fireEvent.blur(field);
    expect(suggestions()).toEqual([]);
  });
});
