import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { loadVideo, percent, renderEditor, useEditorHost, type FindInEditor } from "./test-editor";

useEditorHost();

// Each press-and-drag of the editor, pressed with the primary button held.
const held = { button: 0, buttons: 1 };
const gestures: [string, (find: FindInEditor) => void][] = [
  ["scrubbing the seek bar", (find) => fireEvent.pointerDown(find(".progress"), { clientX: 300, ...held })],
  ["moving the range", (find) => fireEvent.pointerDown(find(".clip"), { clientX: 300, ...held })],
  ["dragging the end handle", (find) => fireEvent.pointerDown(find(".clip-handle.end"), { clientX: 1100, ...held })],
  ["drawing a crop", (find) => fireEvent.pointerDown(find("video"), { clientX: 100, clientY: 100, ...held })],
];

const moveTo = (clientX: number, clientY: number) => fireEvent.pointerMove(window, { clientX, clientY, buttons: 1 });

// Everything a drag can change: the position, the range and the crop.
function editState(find: FindInEditor) {
  const tint = screen.getByTitle("Remove crop");
  return {
    time: find<HTMLVideoElement>("video").currentTime,
    range: [percent(find(".clip"), "left"), percent(find(".clip"), "width")],
    crop: tint.hidden ? null : tint.style.clipPath,
  };
}

describe("drags", () => {
  const endings: [string, () => void][] = [
    ["the pointer is cancelled", () => fireEvent.pointerCancel(window, { clientX: 500, clientY: 200 })],
    ["a move comes with no button held", () => fireEvent.pointerMove(window, { clientX: 500, clientY: 200, buttons: 0 })],
  ];
  const cases = gestures.flatMap(([gesture, press]) => endings.map(([ending, end]) => [gesture, ending, press, end] as const));

  it.each(cases)("%s ends when %s, and the grabbing look goes with it", (_, __, press, end) => {
    const { find } = renderEditor();
    loadVideo(find);
    press(find);
    moveTo(500, 200);
    end();
    expect(find(".clip").classList.contains("grabbing")).toBe(false);
    const ended = editState(find);
    moveTo(900, 300);
    expect(editState(find)).toEqual(ended);
  });

  it("shows the grabbing look only while the range is held", () => {
    const { find } = renderEditor();
    loadVideo(find);
    fireEvent.pointerDown(find(".clip"), { clientX: 300, ...held });
    expect(find(".clip").classList.contains("grabbing")).toBe(true);
    fireEvent.pointerUp(window, { clientX: 300 });
    expect(find(".clip").classList.contains("grabbing")).toBe(false);
  });

  it("takes a cancelled press on the picture for no click, and a release it did not see for one", () => {
    const { find } = renderEditor();
    loadVideo(find);
    fireEvent.pointerDown(find("video"), { clientX: 100, clientY: 100, ...held });
    fireEvent.pointerCancel(window);
    expect(screen.getByTitle("Play")).toBeDefined();
    fireEvent.pointerDown(find("video"), { clientX: 100, clientY: 100, ...held });
    fireEvent.pointerMove(window, { clientX: 100, clientY: 100, buttons: 0 });
    expect(screen.getByTitle("Pause")).toBeDefined();
  });

  it.each(gestures)("%s throws nothing when the page is left mid-drag", async (_, press) => {
    const failures: unknown[] = [];
    const collect = (event: ErrorEvent) => failures.push(event.error);
    window.addEventListener("error", collect);
    try {
      const { find, router } = renderEditor();
      loadVideo(find);
      press(find);
      moveTo(500, 200);
      await act(() => router.navigate("/videos"));
      moveTo(700, 250);
      fireEvent.pointerUp(window, { clientX: 700, clientY: 250 });
    } finally {
      window.removeEventListener("error", collect);
    }
    expect(failures).toEqual([]);
  });
});
