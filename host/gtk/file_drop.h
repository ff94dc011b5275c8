// Files and folders dropped on the window reach the page as paths, never as a navigation.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/dropped_files.h"
#include "host/gtk/message_channel.h"
#include "host/shell_operations.h"

namespace snibo {

class FileDrop {
public:
    // Takes the view's drag signals from WebKit, whose own handling would load the file. Dropped
    // paths are granted through `grant` and then announced to the page through `channel`.
    FileDrop(WebKitWebView* view, MessageChannel& channel, GrantFunction grant);
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;

    // What a drop of these paths from the file manager does, and what a file given to the
    // program to open does: the paths are granted at once and announced to the page while it
    // listens. Paths given while it does not (before it has loaded) wait for it, the last ones
    // given replacing earlier ones.
    void drop(const std::vector<std::string>& paths);

    // "window.listenFileDrop": the page starts or stops listening for drops.
    void add_to(ShellOperations& operations);

private:
    static gboolean on_motion(GtkWidget*, GdkDragContext* context, int, int, guint time, FileDrop*);
    static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int, int, guint time, FileDrop*);
    static void on_data(GtkWidget* widget, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time,
        FileDrop* self);
    static void on_leave(GtkWidget* widget, GdkDragContext*, guint, FileDrop*);

    MessageChannel& m_channel;
    GrantFunction m_grant;
    int m_listeners = 0;
    // The announcement of paths given while the page did not listen; empty when none wait.
    std::string m_waiting;
};

}  // namespace snibo
