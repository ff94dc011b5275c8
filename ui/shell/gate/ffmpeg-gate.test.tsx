import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { files } from "../../platform";
import { invoke } from "../../platform/commands";
import { FfmpegGate } from "./ffmpeg-gate";

vi.mock("../../platform/commands", () => ({ invoke: vi.fn() }));
vi.mock("../../platform", async (importOriginal) => {
  const platform = await importOriginal<typeof import("../../platform")>();
  return { ...platform, files: { ...platform.files, openUrl: vi.fn(async () => {}) } };
});

// Each command waits until the test answers it.
let pending: Map<string, { resolve: (value: unknown) => void; reject: (reason: unknown) => void }>;
let logged: ReturnType<typeof vi.spyOn>;

async function answer(name: string, outcome: { value: unknown } | { failure: unknown }) {
  const command = pending.get(name);
  if (!command) throw new Error(`${name} was not sent`);
  await act(async () => ("value" in outcome ? command.resolve(outcome.value) : command.reject(outcome.failure)));
}

function renderGate() {
  render(
    <FfmpegGate>
      <p>the page</p>
    </FfmpegGate>,
  );
}

const text = () => document.body.textContent;

beforeEach(() => {
  pending = new Map();
  vi.mocked(invoke).mockReset().mockImplementation(
    (name) => new Promise((resolve, reject) => pending.set(name, { resolve, reject })) as never,
  );
  logged = vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("FfmpegGate", () => {
  it("checks once and steps aside when FFmpeg is installed", async () => {
    renderGate();
    expect(text()).toContain("checking ffmpeg installation...");
    expect(screen.queryByText("the page")).toBeNull();
    await answer("is_ffmpeg_installed", { value: true });
    expect(screen.getByText("the page")).toBeTruthy();
    expect(text()).not.toContain("setup");
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("labels its spinner with the message beside it", async () => {
    renderGate();
    expect(screen.getByRole("progressbar", { name: "checking ffmpeg installation..." })).toBeDefined();
    await answer("is_ffmpeg_installed", { value: false });
    fireEvent.click(screen.getByRole("button", { name: "install ffmpeg for me" }));
    expect(screen.getByRole("progressbar", { name: "installing ffmpeg (this may take a few minutes)..." })).toBeDefined();
  });

  it("installs on request and shows the page after continue", async () => {
    renderGate();
    await answer("is_ffmpeg_installed", { value: false });
    expect(text()).toContain("snibo setup");
    expect(text()).toContain("this app requires ffmpeg in order to edit clips.");
    fireEvent.click(screen.getByRole("link", { name: "ffmpeg" }));
    expect(files.openUrl).toHaveBeenCalledWith("https://ffmpeg.org/");

    fireEvent.click(screen.getByRole("button", { name: "install ffmpeg for me" }));
    expect(invoke).toHaveBeenLastCalledWith("install_ffmpeg", {});
    expect(text()).toContain("installing ffmpeg (this may take a few minutes)...");
    expect(screen.queryByRole("button")).toBeNull();

    await answer("install_ffmpeg", { value: null });
    expect(text()).toContain("ffmpeg is ready!");
    expect(screen.queryByText("the page")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "continue" }));
    expect(screen.getByText("the page")).toBeTruthy();
    // Not asked again after the installation.
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["the check", "cannot start", async () => answer("is_ffmpeg_installed", { failure: "cannot start" })],
    [
      "the installation",
      "Failed to download ffmpeg",
      async () => {
        await answer("is_ffmpeg_installed", { value: false });
        fireEvent.click(screen.getByRole("button", { name: "install ffmpeg for me" }));
        await answer("install_ffmpeg", { failure: "Failed to download ffmpeg" });
      },
    ],
  ])("stays on the error screen when %s fails", async (_, failure, fail) => {
    renderGate();
    await fail();
    expect(text()).toContain("something went wrong with ffmpeg!");
    expect(text()).toContain(
      "this may be a permissions issue: try running this setup as an admin or installing ffmpeg on your own",
    );
    expect(screen.getByRole("link", { name: "installing ffmpeg" }).getAttribute("href")).toBe(
      "https://ffmpeg.org/download.html",
    );
    expect(document.querySelector("pre")?.textContent).toBe(failure);
    expect(logged).toHaveBeenCalled();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("offers the install button after a failure without text, whose action then does nothing", async () => {
    renderGate();
    await answer("is_ffmpeg_installed", { failure: "" });
    expect(text()).toContain("this app requires ffmpeg in order to edit clips.");
    fireEvent.click(screen.getByRole("button", { name: "install ffmpeg for me" }));
    expect(logged).toHaveBeenLastCalledWith("can't install in this state: error");
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});
