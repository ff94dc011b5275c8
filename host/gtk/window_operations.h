// The operations on the one window that the interface may call, and the window's events.
#pragma once

#include <gtk/gtk.h>

#include "host/gtk/message_channel.h"
#include "host/shell_operations.h"

namespace snibo {

class WindowOperations {
public:
    WindowOperations(GtkWindow* window, MessageChannel& channel);
    WindowOperations(const WindowOperations&) = delete;
    WindowOperations& operator=(const WindowOperations&) = delete;

    void add_to(ShellOperations& operations);

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, WindowOperations* self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, WindowOperations* self);

    GtkWindow* m_window;
    MessageChannel& m_channel;
    bool m_fullscreen = false;
    // While the page listens for close requests, closing is held back and left to the page.
    int m_close_listeners = 0;
};

}  // namespace snibo
