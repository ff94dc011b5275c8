import type { ReactElement } from "react";
import type { RouteObject } from "react-router";
import { describe, expect, it } from "vitest";
import { routes } from "./routes";
import { ErrorView } from "./shell/frame/error-view";

describe("routes", () => {
  it("give every route, the root and the index included, the error view as its error display", () => {
    const everyRoute = (list: RouteObject[]): RouteObject[] => list.flatMap((route) => [route, ...everyRoute(route.children ?? [])]);
    const displays = everyRoute(routes).map((route) => [route.index ? "index" : route.path, (route.errorElement as ReactElement | undefined)?.type]);
    expect(displays).toEqual(["/", "index", "edit", "videos/:page?", "settings", "queue", "debug"].map((route) => [route, ErrorView]));
  });
});
