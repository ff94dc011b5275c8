#include "host/gtk/file_manager.h"

#include <gio/gio.h>

#include <memory>

namespace snibo {

namespace {

// A file manager that the bus starts for the request may take a while to come up.
constexpr int file_manager_timeout_ms = 10'000;

struct Reveal {
    std::string file_uri;
    std::function<void()> done;

    void finish()
    {
        if (done)
            done();
    }
};

// Takes over a reveal passed through a GLib callback's user data.
std::unique_ptr<Reveal> take(gpointer data)
{
    return std::unique_ptr<Reveal>(static_cast<Reveal*>(data));
}

void on_folder_opened(GObject*, GAsyncResult* result, gpointer data)
{
    auto reveal = take(data);
    // showfile reports nothing, so a folder that cannot be opened either has nobody to tell.
    g_autoptr(GError) error = nullptr;
    g_app_info_launch_default_for_uri_finish(result, &error);
    reveal->finish();
}

// Starts the default application of the folder holding the file, without waiting for it.
void open_holding_folder(std::unique_ptr<Reveal> reveal)
{
    g_autoptr(GFile) file = g_file_new_for_uri(reveal->file_uri.c_str());
    g_autoptr(GFile) parent = g_file_get_parent(file);
    g_autofree char* folder_uri = g_file_get_uri(parent ? parent : file);
    g_app_info_launch_default_for_uri_async(folder_uri, nullptr, nullptr, on_folder_opened, reveal.release());
}

void on_file_manager_answer(GObject* bus, GAsyncResult* result, gpointer data)
{
    auto reveal = take(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (!answer) {
        open_holding_folder(std::move(reveal));
        return;
    }
    reveal->finish();
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data)
{
    auto reveal = take(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
    if (!bus) {
        open_holding_folder(std::move(reveal));
        return;
    }
    // The connection is shared by the whole process, which by default would end with it.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The URI is escaped ASCII, so always the valid UTF-8 that a D-Bus string must be.
    const char* uris[] = {reveal->file_uri.c_str(), nullptr};
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, file_manager_timeout_ms, nullptr, on_file_manager_answer, reveal.release());
}

}  // namespace

void reveal_in_file_manager(const std::string& file_uri, std::function<void()> done)
{
    // The bus is found as GLib finds it (the address variable, the user's runtime folder, or a
    // bus started for the session) on a thread of GLib's own, so nothing here blocks the caller.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, new Reveal{file_uri, std::move(done)});
}

}  // namespace snibo
