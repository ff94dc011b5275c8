// Driving the editor page of the real program: opening a video, real pointer and key input
// through WebDriver actions, and reading what the page shows.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { App } from "./app.mjs";
import { waitFor } from "./environment.mjs";

// Polls a check of the page until it holds.
export const until = (check, what, timeoutMs = 15000) => waitFor(check, what, timeoutMs, 50);

// Navigates the running interface to the editor for `path`, as the library's links do.
export async function openEditor(app, path) {
  await app.session.execute(
    `history.pushState(null, "", "/edit?v=" + encodeURIComponent(arguments[0]));
     dispatchEvent(new PopStateEvent("popstate"));`,
    [path],
  );
  await until(() => app.session.execute(`return document.querySelector(".editor video")?.readyState >= 1`), "the video's metadata");
}

// Starts the program and opens `video` in the editor. Exports are checked by their files, so
// nothing is opened after them; the native dialogs are logged, and `saveDialogs` gives the save
// dialogs shown so far, as the page asked for them.
export async function startInEditor(home, video) {
  const dialogLog = join(home.home, "dialogs.log");
  const app = await App.start(home, { env: { SNIBO_TEST_DIALOG_LOG: dialogLog } });
  await app.session.execute(`localStorage.setItem("state", JSON.stringify({ openAfterSave: "false" })); location.assign("/videos");`);
  await until(async () => (await app.session.execute("return document.readyState")) === "complete", "the page");
  await until(() => app.session.execute("return document.querySelector('.sidebar') !== null"), "the frame");
  await openEditor(app, video);
  const saveDialogs = () =>
    existsSync(dialogLog)
      ? readFileSync(dialogLog, "utf8").trim().split("\n").map((line) => JSON.parse(line)).filter((entry) => entry.dialog === "save")
      : [];
  return { app, saveDialogs };
}

// What the page shows and the player holds.
export function editorState(app) {
  return app.session.execute(`
    const video = document.querySelector(".editor video");
    const [current, total] = document.querySelectorAll(".time > span");
    const range = document.querySelector(".clip").style;
    const tint = document.querySelector(".crop-tint");
    return {
      time: video.currentTime,
      paused: video.paused,
      muted: video.muted,
      current: current.textContent,
      total: total.textContent,
      playTitle: document.querySelector(".buttons button").title,
      range: { start: parseFloat(range.left) / 100, width: parseFloat(range.width) / 100 },
      crop: tint.hidden ? null : tint.style.clipPath,
      zoom: document.querySelector(".zoom").textContent,
    };`);
}

// The on-screen box of an element, in viewport pixels.
export function box(app, selector) {
  return app.session.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };`, [selector]);
}

// A point at fractions (fx, fy) of a box, as whole viewport pixels.
export const pointIn = (rect, fx, fy = 0.5) => ({
  x: Math.round(rect.left + rect.width * fx),
  y: Math.round(rect.top + rect.height * fy),
});

// Clicks an element the way a person would (the view counts it as a user gesture).
export async function click(app, selector) {
  const element = await app.session.command("POST", "/element", { using: "css selector", value: selector });
  await app.session.command("POST", `/element/${Object.values(element)[0]}/click`, {});
}

// Presses the mouse at the first point, moves through the others, and lets go at the last.
export async function drag(app, points, { button = 0, keys = [] } = {}) {
  const [first, ...rest] = points;
  const pointer = [
    { type: "pointerMove", duration: 0, origin: "viewport", x: first.x, y: first.y },
    { type: "pointerDown", button },
    ...rest.map(({ x, y }) => ({ type: "pointerMove", duration: 20, origin: "viewport", x, y })),
    { type: "pointerUp", button },
  ];
  const modifiers = keys.map((key) => ({ type: "keyDown", value: keyValue(key) }));
  const keyboard = [...modifiers, ...pointer.map(() => ({ type: "pause", duration: 0 }))];
  const sources = [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [...modifiers.map(() => ({ type: "pause", duration: 0 })), ...pointer] }];
  if (keys.length) sources.push({ type: "key", id: "keyboard", actions: keyboard });
  await app.session.command("POST", "/actions", { actions: sources });
  await app.session.command("DELETE", "/actions");
}

const special = { Ctrl: "\uE009", Shift: "\uE008", Alt: "\uE00A", ArrowLeft: "\uE012", ArrowRight: "\uE014", Space: " " };
const keyValue = (name) => special[name] ?? name;

// Presses each combination in turn, for example "Ctrl+ArrowRight" or ".".
export async function press(app, ...combinations) {
  const actions = [];
  for (const combination of combinations) {
    const names = combination === "+" ? ["+"] : combination.split("+");
    for (const name of names) actions.push({ type: "keyDown", value: keyValue(name) });
    for (const name of names.reverse()) actions.push({ type: "keyUp", value: keyValue(name) });
  }
  await app.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  await app.session.command("DELETE", "/actions");
}
