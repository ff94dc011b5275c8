// The route table: every page inside the frame, each with the error view as its error display.
import { redirect, type RouteObject } from "react-router";
import { EditorPage } from "./editor/editor-page";
import { AppFrame } from "./shell/frame/app-frame";
import { DebugView } from "./shell/frame/debug-view";
import { ErrorView } from "./shell/frame/error-view";
import { LibraryPage } from "./shell/library/library-page";
import { QueuePage } from "./shell/queue-page/queue-page";
import { SettingsPage } from "./shell/settings/settings-page";

const page = (path: string, element: React.ReactNode): RouteObject => ({ path, element, errorElement: <ErrorView /> });

export const routes: RouteObject[] = [
  {
    path: "/",
    element: <AppFrame />,
    errorElement: <ErrorView />,
    children: [
      // Redirected before anything renders: a redirect made by rendering would land after, and
      // undo, a file that the host hands the page while it starts.
      { index: true, loader: () => redirect("/videos"), errorElement: <ErrorView /> },
      page("edit", <EditorPage />),
      page("videos/:page?", <LibraryPage />),
      page("settings", <SettingsPage />),
      page("queue", <QueuePage />),
      page("debug", <DebugView />),
    ],
  },
];
