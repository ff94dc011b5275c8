// The window's standard application menu: the application, "File", "Edit", "View" and "Window".
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace snibo {

// A menu bar for the window, its shortcuts added to the window. Closing and quitting ask the
// window to close, so that the page can hold the request back while exports are pending.
GtkWidget* build_app_menu(GtkWindow* window, WebKitWebView* view);

}  // namespace snibo
