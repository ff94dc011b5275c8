import { act, cleanup, render } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dialogs, files } from "../../platform";
import { invoke } from "../../platform/commands";
import { AppStoreProvider, useAppStore, type AppStore } from "../stores/app-store";
import { SettingsProvider } from "../stores/settings-store";
import type { ExportRecord } from "../types";
import { ExportQueueRunner } from "./export-queue-runner";

vi.mock("../../platform/commands", () => ({ invoke: vi.fn() }));
vi.mock("../../platform", async (importOriginal) => {
  const platform = await importOriginal<typeof import("../../platform")>();
  return { ...platform, dialogs: { message: vi.fn(), ask: vi.fn() }, files: { ...platform.files, openUrl: vi.fn() } };
});

// A promise the test settles by hand.
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const still = (output: string, time = 0): ExportRecord => ({
  command: "vid_to_img",
  input: "/v/in.mp4",
  output,
  time,
  x: 0,
  y: 0,
  w: 1,
  h: 1,
});

// Every export command and message dialog waits until the test answers it, in order.
let exports: { name: string; output: string; answer: ReturnType<typeof deferred<null>> }[];
let messages: { text: string; options: unknown; closed: ReturnType<typeof deferred<void>> }[];
let store: AppStore;

function Probe() {
  store = useAppStore();
  return null;
}

function start(openAfterSave = "false") {
  localStorage.setItem("state", JSON.stringify({ openAfterSave }));
  // Strict mode, as the interface runs, mounts effects twice: no record may run twice.
  render(
    <StrictMode>
      <SettingsProvider>
        <AppStoreProvider>
          <ExportQueueRunner />
          <Probe />
        </AppStoreProvider>
      </SettingsProvider>
    </StrictMode>,
  );
}

const flush = () => act(async () => {});

beforeEach(() => {
  // Failures are also written to the console; the tests look at the dialogs instead.
  vi.spyOn(console, "error").mockImplementation(() => {});
  exports = [];
  messages = [];
  vi.mocked(invoke).mockReset().mockImplementation((name, args) => {
    if (name === "showfile") return Promise.resolve(null);
    if (name === "cancel") return Promise.resolve(true);
    const answer = deferred<null>();
    exports.push({ name, output: (args as { output: string }).output, answer });
    return answer.promise;
  });
  vi.mocked(dialogs.message).mockReset().mockImplementation((text, options) => {
    const closed = deferred<void>();
    messages.push({ text, options, closed });
    return closed.promise;
  });
  vi.mocked(files.openUrl).mockReset().mockResolvedValue(undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
  cleanup();
  localStorage.clear();
});

describe("ExportQueueRunner", () => {
  it("runs records one at a time in push order, the next only after the reply and the dialog", async () => {
    start();
    act(() => {
      store.pushExport(still("/out/1.png"));
      store.pushExport(still("/out/2.png"));
      store.pushExport(still("/out/3.png"));
    });
    await flush();
    expect(exports.map((e) => e.output)).toEqual(["/out/1.png"]);

    await act(async () => exports[0].answer.resolve(null));
    expect(exports.map((e) => e.output)).toEqual(["/out/1.png", "/out/2.png"]);
    expect(store.queue).toHaveLength(2);

    await act(async () => exports[1].answer.reject("bad things\nmore bad things"));
    // The failed record still heads the queue while its dialog is open.
    expect(messages).toHaveLength(1);
    expect(messages[0].text).toBe(
      "Failed to save file.\nThere may be more details in the console.\n\nbad things\nmore bad things",
    );
    expect(messages[0].options).toEqual({ title: "Save error", kind: "error" });
    expect(exports).toHaveLength(2);
    expect(store.queue.map((r) => r.output)).toEqual(["/out/2.png", "/out/3.png"]);

    await act(async () => messages[0].closed.resolve());
    expect(exports.map((e) => e.output)).toEqual(["/out/1.png", "/out/2.png", "/out/3.png"]);
    await act(async () => exports[2].answer.resolve(null));
    expect(store.queue).toEqual([]);
  });

  it.each([
    ["two equal records", (record: ExportRecord) => [{ ...record }, { ...record }]],
    ["the same record object twice", (record: ExportRecord) => [record, record]],
  ])("runs both of %s pushed one after the other", async (_, pushes) => {
    start();
    act(() => {
      for (const record of pushes(still("/out/same.png"))) store.pushExport(record);
    });
    await flush();
    await act(async () => exports[0].answer.resolve(null));
    expect(exports).toHaveLength(2);
    await act(async () => exports[1].answer.resolve(null));
    expect(store.queue).toEqual([]);
  });

  it.each([
    ["a record of another command", { ...still("/out/x.gif"), command: "vid_to_gif" }, "Unsupported command"],
    ["a failure that is neither an error nor a text", still("/out/x.png"), "Unknown error"],
  ])("shows %s in the save error dialog", async (_, record, detail) => {
    start();
    vi.mocked(invoke).mockImplementationOnce(() => Promise.reject({ code: 1 }));
    act(() => store.pushExport(record as ExportRecord));
    await flush();
    expect(messages[0]?.text).toMatch(new RegExp(`\n\n${detail}$`));
    await act(async () => messages[0].closed.resolve());
    expect(store.queue).toEqual([]);
  });

  it.each([
    ["true", () => expect(files.openUrl).toHaveBeenCalledWith("file:///out/a b.png")],
    ["folder", () => expect(invoke).toHaveBeenCalledWith("showfile", { filename: "/out/a b.png" })],
    ["false", () => expect(files.openUrl).not.toHaveBeenCalled()],
  ])("follows a success up by openAfterSave %s", async (setting, check) => {
    start(setting);
    act(() => store.pushExport(still("/out/a b.png")));
    await flush();
    await act(async () => exports[0].answer.resolve(null));
    check();
    if (setting === "false") expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("reveals every successful export, also two to the same path, and none that failed", async () => {
    start("folder");
    act(() => {
      store.pushExport(still("/out/same.png", 1));
      store.pushExport(still("/out/same.png", 2));
      store.pushExport(still("/out/failed.png"));
    });
    await flush();
    await act(async () => exports[0].answer.resolve(null));
    await act(async () => exports[1].answer.resolve(null));
    await act(async () => exports[2].answer.reject("no"));
    await act(async () => messages[0].closed.resolve());
    const reveals = vi.mocked(invoke).mock.calls.filter(([name]) => name === "showfile");
    expect(reveals).toEqual([
      ["showfile", { filename: "/out/same.png" }],
      ["showfile", { filename: "/out/same.png" }],
    ]);
    expect(files.openUrl).not.toHaveBeenCalled();
  });

  it("goes on when the follow-up fails", async () => {
    start("true");
    vi.mocked(files.openUrl).mockRejectedValue("no default application");
    act(() => {
      store.pushExport(still("/out/1.png"));
      store.pushExport(still("/out/2.png"));
    });
    await flush();
    await act(async () => exports[0].answer.resolve(null));
    expect(exports).toHaveLength(2);
    expect(messages).toEqual([]);
  });

  it("sends each record with its task, hears its progress, and takes a cancel as no error and no save", async () => {
    start("true");
    act(() => {
      store.pushExport(still("/out/1.png"));
      store.pushExport(still("/out/2.png"));
    });
    await flush();
    expect(vi.mocked(invoke).mock.calls[0]).toEqual(["vid_to_img", expect.objectContaining({ output: "/out/1.png" }), "export-1"]);
    act(() => void window.dispatchEvent(new CustomEvent("snibo:export-progress", { detail: { task: "export-1", done: 1, total: 4 } })));
    expect(store.progress).toMatchObject({ task: "export-1", done: 1, total: 4 });

    await act(async () => exports[0].answer.reject("export cancelled"));
    expect(messages).toEqual([]);
    expect(files.openUrl).not.toHaveBeenCalled();
    expect(store.progress).toBeUndefined();
    expect(exports.map((e) => e.output)).toEqual(["/out/1.png", "/out/2.png"]);
  });
});
