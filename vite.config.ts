import { readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";

// The interface's text face ships as "Pelto.woff2" at the root of the built assets, where the
// style sheet's @font-face looks for it. It is copied from an openly licensed font package at
// build time (served from memory by the development server), so no font file is kept here.
function peltoFont(): Plugin {
  const source = createRequire(import.meta.url).resolve(
    "@fontsource-variable/fredoka/files/fredoka-latin-wght-normal.woff2",
  );
  return {
    name: "snibo-pelto-font",
    // The style sheet's url("/Pelto.woff2") is left as written; this says so to the bundler.
    config: () => ({ build: { rolldownOptions: { external: ["/Pelto.woff2"] } } }),
    configureServer(server) {
      server.middlewares.use("/Pelto.woff2", (_request, response, next) => {
        readFile(source).then((font) => {
          response.setHeader("Content-Type", "font/woff2");
          response.end(font);
        }, next);
      });
    },
    async generateBundle() {
      this.emitFile({ type: "asset", fileName: "Pelto.woff2", source: await readFile(source) });
    },
  };
}

// The built style sheet is written into index.html instead of being linked from it. WebKit does
// not draw a page while a style sheet in its head is still loading, and the program serves every
// file on its own UI thread, one after the other: a linked sheet came after the script, so the
// window's first look could only be drawn once the script had arrived and been compiled.
function inlineStyleSheet(): Plugin {
  return {
    name: "snibo-inline-style-sheet",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler(html, { bundle }) {
        for (const [fileName, output] of Object.entries(bundle ?? {})) {
          if (output.type !== "asset" || !fileName.endsWith(".css")) continue;
          const escaped = fileName.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
          const link = new RegExp(`<link rel="stylesheet"[^>]*href="/${escaped}"[^>]*>`);
          if (!link.test(html)) throw new Error(`index.html does not link ${fileName}`);
          const css = typeof output.source === "string" ? output.source : new TextDecoder().decode(output.source);
          html = html.replace(link, () => `<style>\n${css}</style>`);
          delete bundle![fileName];
        }
        return html;
      },
    },
  };
}

// The program's version as CMake builds it into the program, for the about panel.
function projectVersion(): string {
  const cmake = readFileSync(new URL("./CMakeLists.txt", import.meta.url), "utf8");
  const version = /^project\(snibo VERSION (\S+)/m.exec(cmake)?.[1];
  if (!version) throw new Error("CMakeLists.txt gives the project no version");
  return version;
}

export default defineConfig({
  root: "ui",
  define: { __SNIBO_VERSION__: JSON.stringify(projectVersion()) },
  plugins: [react(), peltoFont(), inlineStyleSheet()],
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
