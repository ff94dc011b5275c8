// Files and folders dropped on the window reach the page as paths, never as a navigation.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace snibo {

class FileDrop {
public:
    using Listener = std::function<void(const std::vector<std::string>& paths)>;

    // Takes the view's drag signals from WebKit, whose own handling would load the file.
    FileDrop(WebKitWebView* view, Listener listener);
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;

private:
    static gboolean on_motion(GtkWidget*, GdkDragContext* context, int, int, guint time, FileDrop*);
    static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int, int, guint time, FileDrop*);
    static void on_data(GtkWidget* widget, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time,
        FileDrop* self);
    static void on_leave(GtkWidget* widget, GdkDragContext*, guint, FileDrop*);

    Listener m_listener;
};

}  // namespace snibo
