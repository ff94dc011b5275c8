/*
 * Lets the page control the one GTK window through named operations, and tells the page when the
 * user tries to close it. The handlers that add_to registers check their arguments, act on the
 * window and reply once on each path. Two GTK signals bring news the other way: on_state records
 * whether the window is fullscreen, and on_delete decides whether a close goes ahead. Handlers and
 * signals share this object's fields through a bare pointer, so it must outlive both.
 */
#include "host/gtk/window_operations.h"

#include <webkit2/webkit2.h>

#include "host/app_config.h"
#include "host/command_arguments.h"
#include "host/page_event.h"

namespace snibo {

using nlohmann::json;

WindowOperations::WindowOperations(GtkWindow* window, MessageChannel& channel) : m_window(window), m_channel(channel)
{
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), this);
}

gboolean WindowOperations::on_delete(GtkWidget*, GdkEvent*, WindowOperations* self)
{
    // FALSE lets GTK go on to its default, which destroys the window. TRUE below stops that, so
    // the window stays open until the page answers the event by calling window.close.
    if (self->m_close_listeners <= 0)
        return FALSE;
    self->m_channel.run_script(page_event_script("close-requested", json::object()));
    return TRUE;
}

gboolean WindowOperations::on_state(GtkWidget*, GdkEventWindowState* event, WindowOperations* self)
{
    // The event carries the whole new state, so a change made by the window manager is noticed as
    // well as one asked for through window.setFullscreen.
    self->m_fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    return FALSE;
}

void WindowOperations::add_to(ShellOperations& operations)
{
    operations.add("window.setTitle", [this](const json& arguments, ReplyHandle reply) {
        auto title = string_argument(arguments, "window.setTitle", "title");
        if (!title) {
            reply(Reply::failure(title.error().message));
            return;
        }
        gtk_window_set_title(m_window, title->c_str());
        reply(Reply::success(nullptr));
    });
    operations.add("window.setFullscreen", [this](const json& arguments, ReplyHandle reply) {
        auto fullscreen = boolean_argument(arguments, "window.setFullscreen", "fullscreen");
        if (!fullscreen) {
            reply(Reply::failure(fullscreen.error().message));
            return;
        }
        // GTK only passes the request to the window manager. The success below means that it was
        // asked, and m_fullscreen follows later, when on_state hears of the change.
        if (*fullscreen)
            gtk_window_fullscreen(m_window);
        else
            gtk_window_unfullscreen(m_window);
        reply(Reply::success(nullptr));
    });
    operations.add(
        "window.isFullscreen", [this](const json&, ReplyHandle reply) { reply(Reply::success(m_fullscreen)); });
    operations.add("window.close", [this](const json&, ReplyHandle reply) {
        reply(Reply::success(nullptr));
        // Destroying the window emits no delete-event, so on_delete cannot hold this back even
        // while the page listens for close requests. The reply is given first, while the window
        // still exists.
        gtk_widget_destroy(GTK_WIDGET(m_window));
    });
    operations.add("window.listenCloseRequested", [this](const json& arguments, ReplyHandle reply) {
        auto listen = boolean_argument(arguments, "window.listenCloseRequested", "listen");
        if (!listen) {
            reply(Reply::failure(listen.error().message));
            return;
        }
        // A count rather than a flag, so that listeners can come and go separately: two calls with
        // true and one with false leave 1, and closing is still held back.
        m_close_listeners += *listen ? 1 : -1;
        reply(Reply::success(nullptr));
    });
    operations.add("window.state", [this](const json&, ReplyHandle reply) {
        int x, y, width, height;
        gtk_window_get_position(m_window, &x, &y);
        gtk_window_get_size(m_window, &width, &height);
        auto* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
        // Before the widget is realized it has no GdkWindow; the empty state then reports it as
        // neither minimized nor maximized.
        auto state = gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
        auto* display = gtk_widget_get_display(GTK_WIDGET(m_window));
        json monitors = json::array();
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle area;
            auto* monitor = gdk_display_get_monitor(display, i);
            gdk_monitor_get_geometry(monitor, &area);
            monitors.push_back({{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height},
                {"scaleFactor", gdk_monitor_get_scale_factor(monitor)}});
        }
        // g_object_get writes a whole gboolean, which is an int, so a C++ bool would be too small
        // to receive it.
        gboolean prefers_dark = FALSE;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefers_dark, nullptr);
        // The bool() casts make GTK's int results true or false in the JSON instead of 1 or 0. A
        // window without a title gives a null pointer, which is sent as an empty string.
        reply(Reply::success({
            {"position", {{"x", x}, {"y", y}}},
            {"size", {{"width", width}, {"height", height}}},
            {"scaleFactor", gtk_widget_get_scale_factor(GTK_WIDGET(m_window))},
            {"fullscreen", m_fullscreen},
            {"minimized", bool(state & GDK_WINDOW_STATE_ICONIFIED)},
            {"maximized", bool(state & GDK_WINDOW_STATE_MAXIMIZED)},
            {"focused", bool(gtk_window_is_active(m_window))},
            {"decorated", bool(gtk_window_get_decorated(m_window))},
            {"resizable", bool(gtk_window_get_resizable(m_window))},
            {"maximizable", true},
            {"minimizable", true},
            {"closable", bool(gtk_window_get_deletable(m_window))},
            {"visible", bool(gtk_widget_get_visible(GTK_WIDGET(m_window)))},
            {"title", gtk_window_get_title(m_window) ? gtk_window_get_title(m_window) : ""},
            {"monitors", monitors},
            {"theme", prefers_dark ? "dark" : "light"},
        }));
    });
    operations.add("app.info", [](const json&, ReplyHandle reply) {
        auto shell_version = std::to_string(webkit_get_major_version()) + "." +
            std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version());
        reply(Reply::success({{"name", package_name}, {"version", package_version}, {"shellVersion", shell_version}}));
    });
}

}  // namespace snibo
