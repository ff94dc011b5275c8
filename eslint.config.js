// The interface's lint: TypeScript's recommended rules, and imports that point one way only.
import importX from "eslint-plugin-import-x";
import tseslint from "typescript-eslint";

// Each page of the route table, a folder that no other page reaches into.
const pages = ["ui/editor", "ui/shell/library", "ui/shell/settings", "ui/shell/queue-page"];
// The route table and the entry point, which put the pages and the frame together.
const top = ["ui/routes.tsx", "ui/main.tsx"];
// Everything in ui/shell that is not a page: the frame, stores, look and services.
const shellParts = ["ui/shell/*.{ts,tsx}", "ui/shell/!(library|settings|queue-page)/**"];

export default tseslint.config(
  { ignores: ["dist/**", "build*/**", "node_modules/**"] },
  {
    files: ["ui/**/*.{ts,tsx}"],
    extends: [tseslint.configs.recommended, importX.flatConfigs.typescript],
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      // As TypeScript's own check: a leading underscore marks a parameter that must be there.
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", ignoreRestSiblings: true }],
      "import-x/no-cycle": "error",
      // An export that no other module imports is dead code or belongs inside its module.
      "import-x/no-unused-modules": [
        "error",
        { unusedExports: true, ignoreExports: ["ui/main.tsx", "ui/**/*.test.{ts,tsx}"] },
      ],
      "import-x/no-restricted-paths": [
        "error",
        {
          zones: [
            {
              target: "ui/platform",
              from: ["ui/shell", "ui/editor", ...top],
              message: "The platform talks to the host only; it knows nothing of the interface.",
            },
            {
              target: shellParts,
              from: [...pages, ...top],
              message: "The frame, stores, look and services serve the pages; they import none.",
            },
            ...pages.map((page) => ({
              target: page,
              from: [...pages.filter((other) => other !== page), ...top],
              message: "A page imports the platform and the shell, never another page.",
            })),
          ],
        },
      ],
    },
  },
  {
    // Outside ui/platform the host is reached through the typed wrappers only; tests may stand in
    // for the raw channel.
    files: ["ui/**/*.{ts,tsx}"],
    ignores: ["ui/platform/**", "ui/**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/platform/commands", "**/platform/host"],
              message: "Use the typed wrappers that ui/platform exports.",
            },
          ],
        },
      ],
    },
  },
);
