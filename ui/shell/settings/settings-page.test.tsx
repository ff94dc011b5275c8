import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SettingsProvider } from "../stores/settings-store";
import { SettingsPage } from "./settings-page";
import { numberFieldValue } from "./setting-fields";

const stored = () => JSON.parse(localStorage.getItem("state") ?? "{}");

function showSettings(settings: object = {}) {
  localStorage.setItem("state", JSON.stringify(settings));
  return render(
    <SettingsProvider storage={localStorage}>
      <SettingsPage />
    </SettingsProvider>,
  );
}

describe("settings page", () => {
  beforeEach(() => {
    localStorage.clear();
    // A host that answers every operation (here only the window title) with nothing.
    window.webkit = { messageHandlers: { snibo: { postMessage: async () => JSON.stringify({ ok: null }) } } };
  });
  afterEach(cleanup);

  it.each([
    ["", 0, "0", false],
    ["-5", -5, "-5", true],
    ["12", 12, "12", false],
    ["2.5", 2.5, "2.5", true],
  ])("stores the page size field's %j as %d and shows %j", (typed, value, shown, invalid) => {
    showSettings();
    const field = screen.getByRole("spinbutton", { name: "videos per page:" }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    expect(stored().itemsPerPage).toBe(value);
    expect(field.value).toBe(shown);
    expect(field.getAttribute("aria-invalid")).toBe(String(invalid));
  });

  it("writes nothing while the field holds no number yet", () => {
    expect(numberFieldValue({ value: "", validity: { badInput: true } })).toBeUndefined();
    expect(numberFieldValue({ value: "", validity: { badInput: false } })).toBe(0);
  });

  it("stores a choice's value as text", () => {
    showSettings();
    const opening = screen.getByRole("group", { name: "open files after saving:" });
    fireEvent.click(within(opening).getByLabelText("show in folder"));
    expect(stored().openAfterSave).toBe("folder");
    fireEvent.click(within(opening).getByLabelText("yes please"));
    expect(stored().openAfterSave).toBe("true");
    expect((within(opening).getByLabelText("yes please") as HTMLInputElement).checked).toBe(true);
  });

  it("removes only the folder at the button's position", () => {
    showSettings({ videoFolders: ["/a", "/b", "/a"] });
    const removers = screen.getAllByTitle('Remove folder "/a"');
    expect(removers).toHaveLength(2);
    fireEvent.click(removers[1]);
    expect(stored().videoFolders).toEqual(["/a", "/b"]);
    expect(screen.getAllByTitle(/^Remove folder/).map((button) => button.textContent?.trim())).toEqual(["/a", "/b"]);
  });

  it("applies the custom styles while they are typed", () => {
    showSettings();
    fireEvent.change(screen.getByRole("textbox", { name: "custom css:" }), { target: { value: ":root { --color-primary-rgb: 1, 2, 3; }" } });
    expect(stored().customCss).toBe(":root { --color-primary-rgb: 1, 2, 3; }");
    expect(document.head.querySelector("style[data-custom-styles]")?.textContent).toBe(":root { --color-primary-rgb: 1, 2, 3; }");
  });
});
