import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createBrowserRouter, RouterProvider } from "react-router";
import { LookApplier } from "./shell/look";
import { ExportQueueRunner } from "./shell/queue/export-queue-runner";
import { QuitGuard } from "./shell/queue/quit-guard";
import { routes } from "./routes";
import { AppStoreProvider } from "./shell/stores/app-store";
import { SettingsProvider } from "./shell/stores/settings-store";

function start() {
  const router = createBrowserRouter(routes);
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <SettingsProvider>
        <LookApplier />
        <AppStoreProvider>
          <QuitGuard />
          <ExportQueueRunner />
          <RouterProvider router={router} />
        </AppStoreProvider>
      </SettingsProvider>
    </StrictMode>,
  );
}

// The script is loaded async (index.html), so it may arrive before the page's first look has
// been parsed.
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
else start();
