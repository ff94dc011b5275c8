import { describe, expect, it } from "vitest";
import { errorDetails } from "./error-view";
import { fullscreenAction } from "./fullscreen-keys";

describe("fullscreen keys", () => {
  it.each([
    [{ key: "Escape", altKey: false, metaKey: false }, "leave"],
    [{ key: "F11", altKey: false, metaKey: false }, "toggle"],
    [{ key: "Enter", altKey: true, metaKey: false }, "toggle"],
    [{ key: "Enter", altKey: false, metaKey: true }, "toggle"],
    [{ key: "Enter", altKey: false, metaKey: false }, null],
    [{ key: "f", altKey: true, metaKey: false }, null],
  ] as const)("%o gives %s", (event, action) => {
    expect(fullscreenAction(event)).toBe(action);
  });
});

describe("error details", () => {
  it("shows an error's own data as tab-indented JSON, and {} for a thrown Error", () => {
    expect(errorDetails({ status: 404, data: { a: 1 } })).toBe('{\n\t"status": 404,\n\t"data": {\n\t\t"a": 1\n\t}\n}');
    expect(errorDetails(new Error("mock error"))).toBe("{}");
    expect(errorDetails(undefined)).toBe("Unknown error");
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(errorDetails(cyclic)).toBe("Unknown error");
  });
});
