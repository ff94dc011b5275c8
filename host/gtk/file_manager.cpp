#include "host/gtk/file_manager.h"

#include <gio/gio.h>

namespace snibo {

namespace {

// The session bus, looked up once. Only an address given to us counts: GLib would otherwise
// try to start a bus of its own, which is not ours to do.
GDBusConnection* session_bus()
{
    static GDBusConnection* const bus = []() -> GDBusConnection* {
        const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address)
            return nullptr;
        g_autoptr(GError) error = nullptr;
        GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        // By default losing the bus would end the process.
        if (connection)
            g_dbus_connection_set_exit_on_close(connection, FALSE);
        return connection;
    }();
    return bus;
}

// Sends the request without asking for a reply; false when it could not be sent.
bool ask_file_manager(const std::string& file_uri)
{
    GDBusConnection* bus = session_bus();
    if (!bus || g_dbus_connection_is_closed(bus))
        return false;
    g_autoptr(GDBusMessage) message = g_dbus_message_new_method_call("org.freedesktop.FileManager1",
        "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
    // The URI is escaped ASCII, so always the valid UTF-8 that a D-Bus string must be.
    const char* uris[] = {file_uri.c_str(), nullptr};
    g_dbus_message_set_body(message, g_variant_new("(^ass)", uris, ""));
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    g_autoptr(GError) error = nullptr;
    return g_dbus_connection_send_message(bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, &error);
}

// Looks up the folder's default application and starts it without waiting for it; the
// started program is not our child to reap.
void open_holding_folder(const std::string& file_uri)
{
    g_autoptr(GFile) file = g_file_new_for_uri(file_uri.c_str());
    g_autoptr(GFile) parent = g_file_get_parent(file);
    g_autofree char* folder_uri = g_file_get_uri(parent ? parent : file);
    g_autoptr(GError) error = nullptr;
    g_app_info_launch_default_for_uri(folder_uri, nullptr, &error);
}

}  // namespace

void reveal_in_file_manager(const std::string& file_uri)
{
    if (!ask_file_manager(file_uri))
        open_holding_folder(file_uri);
}

}  // namespace snibo
