// The route table: every page inside the frame, each with the error view as its error display.
import { Navigate, type RouteObject } from "react-router";
import { EditorPage } from "../../editor/editor-page";
import { LibraryPage } from "../library/library-page";
import { QueuePage } from "../queue/queue-page";
import { SettingsPage } from "../settings/settings-page";
import { AppFrame } from "./app-frame";
import { DebugView } from "./debug-view";
import { ErrorView } from "./error-view";

const page = (path: string, element: React.ReactNode): RouteObject => ({ path, element, errorElement: <ErrorView /> });

export const routes: RouteObject[] = [
  {
    path: "/",
    element: <AppFrame />,
    errorElement: <ErrorView />,
    children: [
      { index: true, element: <Navigate to="/videos" replace />, errorElement: <ErrorView /> },
      page("edit", <EditorPage />),
      page("videos/:page?", <LibraryPage />),
      page("settings", <SettingsPage />),
      page("queue", <QueuePage />),
      page("debug", <DebugView />),
    ],
  },
];
