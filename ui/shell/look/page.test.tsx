import { afterEach, expect, it } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { SettingsProvider, useSettings, type SettingsStore } from "../stores/settings-store";
import { Page } from "./page";

afterEach(() => {
  cleanup();
  window.localStorage.clear();
});

it("applies the custom styles after the interface's own while shown, replaced on change", () => {
  document.head.append(Object.assign(document.createElement("style"), { textContent: ".app {}" }));
  window.localStorage.setItem("state", JSON.stringify({ customCss: ":root { --color-primary-rgb: 0, 255, 0; }" }));
  let store: SettingsStore | undefined;
  function Capture() {
    store = useSettings();
    return null;
  }
  const { unmount } = render(
    <SettingsProvider>
      <Capture />
      <Page>content</Page>
    </SettingsProvider>,
  );
  expect(document.head.lastElementChild?.textContent).toBe(":root { --color-primary-rgb: 0, 255, 0; }");
  act(() => store!.setSetting("customCss", "a { color: red; }"));
  expect(document.head.lastElementChild?.textContent).toBe("a { color: red; }");
  expect(document.head.querySelectorAll("style[data-custom-styles]")).toHaveLength(1);
  unmount();
  expect(document.head.querySelector("style[data-custom-styles]")).toBeNull();
});
