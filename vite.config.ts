import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  root: "ui",
  plugins: [react()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    // The program serves the font and icon at fixed paths; inlining would hide them.
    assetsInlineLimit: 0,
  },
  test: {
    environment: "jsdom",
  },
});
