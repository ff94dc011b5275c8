import { describe, expect, it } from "vitest";
import { keyCommand, stepSeconds, wheelCommand, type KeyPress } from "./key-bindings";
import { initialZoom, maxZoom, zoomedIn, zoomedOut } from "./zoom";

const press = (key: string, modifiers: string = ""): KeyPress => ({
  key,
  ctrlKey: modifiers.includes("ctrl"),
  metaKey: modifiers.includes("meta"),
  shiftKey: modifiers.includes("shift"),
  altKey: modifiers.includes("alt"),
});

describe("keyCommand", () => {
  it.each([
    ["ArrowRight", "", { kind: "step", direction: 1, speed: "normal" }],
    ["ArrowLeft", "alt", { kind: "step", direction: -1, speed: "fast" }],
    ["ArrowRight", "shift alt", { kind: "step", direction: 1, speed: "faster" }],
    ["ArrowRight", "ctrl shift", { kind: "step", direction: 1, speed: "end" }],
    ["ArrowLeft", "meta", { kind: "step", direction: -1, speed: "end" }],
    [".", "alt", { kind: "frame", direction: 1 }],
    [",", "", { kind: "frame", direction: -1 }],
    ["[", "shift", { kind: "clip-start" }],
    ["]", "", { kind: "clip-end" }],
    [" ", "", { kind: "toggle-play" }],
    [" ", "shift", { kind: "toggle-preview" }],
    [" ", "ctrl shift", { kind: "restart-clip" }],
    [" ", "meta", { kind: "restart-clip" }],
    ["m", "alt", { kind: "toggle-mute" }],
    ["c", "ctrl", { kind: "center-track" }],
    ["=", "ctrl", { kind: "zoom-in" }],
    ["-", "meta", { kind: "zoom-out" }],
    ["0", "ctrl", { kind: "reset-zoom" }],
    ["s", "ctrl", { kind: "save-clip" }],
    ["s", "meta shift", { kind: "save-clip" }],
  ])("%j with %j", (key, modifiers, command) => {
    expect(keyCommand(press(key, modifiers))).toEqual(command);
  });

  it.each([
    ["M", "shift"],
    ["M", ""],
    ["C", "shift"],
    ["=", ""],
    ["-", "shift"],
    ["0", ""],
    ["s", ""],
    ["S", "ctrl shift"],
    ["Enter", "ctrl"],
  ])("%j with %j does nothing", (key, modifiers) => {
    expect(keyCommand(press(key, modifiers))).toBeNull();
  });
});

describe("stepSeconds", () => {
  it.each([
    ["normal", 100, 2],
    ["fast", 100, 10],
    ["faster", 100, 20],
    ["normal", 400, 0.5],
    ["faster", 800, 2.5],
  ] as const)("a 200 s video steps %s at zoom %d by %d s", (speed, zoom, seconds) => {
    expect(stepSeconds(speed, 200, zoom)).toBeCloseTo(seconds, 9);
  });

  it("is infinite to the ends at any zoom", () => {
    expect(stepSeconds("end", 200, 1600)).toBe(Infinity);
  });
});

describe("zoom", () => {
  it("doubles and halves, never below 100", () => {
    expect(zoomedOut(initialZoom)).toBe(100);
    expect(zoomedIn(zoomedIn(initialZoom))).toBe(400);
    expect(zoomedOut(400)).toBe(200);
    expect(zoomedIn(800)).toBe(1600);
    expect(zoomedIn(maxZoom)).toBe(maxZoom);
  });
});

describe("wheelCommand", () => {
  it.each([
    [{ deltaY: 100, ctrlKey: true, metaKey: false }, { kind: "zoom-out" }],
    [{ deltaY: -3, ctrlKey: true, metaKey: false }, { kind: "zoom-in" }],
    [{ deltaY: 53, ctrlKey: false, metaKey: false }, { kind: "scroll", by: 53 }],
    [{ deltaY: 0, ctrlKey: true, metaKey: false }, null],
    [{ deltaY: 0, ctrlKey: false, metaKey: false }, null],
  ])("%j", (wheel, command) => {
    expect(wheelCommand(wheel)).toEqual(command);
  });
});
