#include "host/gtk/file_drop.h"

#include <utility>

#include "host/command_arguments.h"

namespace snibo {

FileDrop::FileDrop(WebKitWebView* view, MessageChannel& channel, GrantFunction grant)
    : m_channel(channel), m_grant(std::move(grant))
{
    // Handlers connected here run before WebKit's own, which would navigate to the file.
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), this);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), this);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), this);
}

gboolean FileDrop::on_motion(GtkWidget*, GdkDragContext* context, int, int, guint time, FileDrop*)
{
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

gboolean FileDrop::on_drop(GtkWidget* widget, GdkDragContext* context, int, int, guint time, FileDrop*)
{
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
    return TRUE;
}

void FileDrop::on_data(
    GtkWidget* widget, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time, FileDrop* self)
{
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
    for (auto** uri = uris; uri && *uri; ++uri) {
        // Only local files can be opened; other addresses are left out.
        g_autofree char* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path)
            paths.emplace_back(path);
    }
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (!paths.empty())
        self->drop(paths);
}

void FileDrop::drop(const std::vector<std::string>& paths)
{
    auto announcement = accept_dropped_files(paths, m_grant);
    if (m_listeners > 0)
        m_channel.run_script(announcement);
    else
        m_waiting = std::move(announcement);
}

void FileDrop::add_to(ShellOperations& operations)
{
    operations.add("window.listenFileDrop", [this](const nlohmann::json& arguments, ReplyHandle reply) {
        auto listen = boolean_argument(arguments, "window.listenFileDrop", "listen");
        if (!listen) {
            reply(Reply::failure(listen.error().message));
            return;
        }
        m_listeners += *listen ? 1 : -1;
        reply(Reply::success(nullptr));
        if (m_listeners > 0 && !m_waiting.empty())
            m_channel.run_script(std::exchange(m_waiting, {}));
    });
}

void FileDrop::on_leave(GtkWidget* widget, GdkDragContext*, guint, FileDrop*)
{
    g_signal_stop_emission_by_name(widget, "drag-leave");
}

}  // namespace snibo
