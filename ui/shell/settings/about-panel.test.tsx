/// <reference types="node" />
import { cleanup, render, screen } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { afterEach, expect, it } from "vitest";
import packageInfo from "../../../package.json";
import { AboutPanel } from "./about-panel";

afterEach(cleanup);

const cmake = readFileSync(import.meta.dirname + "/../../../CMakeLists.txt", "utf8");
const cmakeVersion = /^project\(snibo VERSION (\S+)/m.exec(cmake)?.[1];

it("shows the program's version from CMakeLists.txt, which package.json repeats", () => {
  expect(cmakeVersion).toMatch(/^\d+\.\d+\.\d+$/);
  expect(packageInfo.version).toBe(cmakeVersion);
  render(<AboutPanel />);
  expect(screen.getByRole("link", { name: cmakeVersion })).toBeTruthy();
});
