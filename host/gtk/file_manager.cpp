#include "host/gtk/file_manager.h"

#include <gio/gio.h>

#include <memory>

namespace snibo {

namespace {

// How long the bus and the file manager have, together, before the holding folder is opened
// instead. A healthy bus answers in milliseconds and a file manager that the bus starts for the
// request within a second or two; a bus that accepts connections and never answers would
// otherwise hold the reveal, and GLib's connection to it, for good.
constexpr unsigned reveal_deadline_ms = 3'000;

// Every reveal runs on this thread, in its main context: the callbacks of GIO's asynchronous
// calls come back to the context of the thread that made them. Started on first use, it runs
// until the process ends.
GMainContext* reveal_context()
{
    static GMainContext* const context = [] {
        auto* context = g_main_context_new();
        auto run = [](gpointer data) -> gpointer {
            auto* context = static_cast<GMainContext*>(data);
            g_main_context_push_thread_default(context);
            while (true)
                g_main_context_iteration(context, TRUE);
        };
        g_thread_unref(g_thread_new("snibo-reveal", run, context));
        return context;
    }();
    return context;
}

// One reveal, shared by the calls and the deadline that may still be pending when it is over.
struct Reveal {
    std::string file_uri;
    std::function<void()> done;
    GCancellable* cancellable = g_cancellable_new();
    bool opening_folder = false;
    bool finished = false;

    ~Reveal() { g_object_unref(cancellable); }

    void finish()
    {
        if (finished)
            return;
        finished = true;
        if (done)
            done();
    }
};

using SharedReveal = std::shared_ptr<Reveal>;

// A reveal passed through a GLib callback's user data: one hold for each pending callback.
gpointer hold(const SharedReveal& reveal) { return new SharedReveal(reveal); }

SharedReveal take(gpointer data)
{
    std::unique_ptr<SharedReveal> held(static_cast<SharedReveal*>(data));
    return *held;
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
void open_holding_folder(const SharedReveal& reveal)
{
    reveal->opening_folder = true;
    g_autoptr(GFile) file = g_file_new_for_uri(reveal->file_uri.c_str());
    g_autoptr(GFile) parent = g_file_get_parent(file);
    g_autofree char* folder_uri = g_file_get_uri(parent ? parent : file);
    g_app_info_launch_default_for_uri_async(folder_uri, nullptr, nullptr, on_folder_opened, hold(reveal));
}

void on_file_manager_answer(GObject* bus, GAsyncResult* result, gpointer data)
{
    auto reveal = take(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reveal->finished)
        return;
    if (!answer) {
        open_holding_folder(reveal);
        return;
    }
    reveal->finish();
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data)
{
    auto reveal = take(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
    if (reveal->finished)
        return;
    if (!bus) {
        open_holding_folder(reveal);
        return;
    }
    // The connection is shared by the whole process, which by default would end with it.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The URI is escaped ASCII, so always the valid UTF-8 that a D-Bus string must be.
    const char* uris[] = {reveal->file_uri.c_str(), nullptr};
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
        -1, reveal->cancellable, on_file_manager_answer, hold(reveal));
}

// The bus or the file manager took too long: what is still pending is called off, and the
// folder is opened unless that is already under way. The reveal counts as handed over first:
// on a bus that never answers, GLib's launcher may itself wait on the bus.
gboolean on_deadline(gpointer data)
{
    const auto& reveal = *static_cast<SharedReveal*>(data);
    if (!reveal->finished) {
        g_cancellable_cancel(reveal->cancellable);
        reveal->finish();
        if (!reveal->opening_folder)
            open_holding_folder(reveal);
    }
    return G_SOURCE_REMOVE;
}

gboolean start(gpointer data)
{
    const auto& reveal = *static_cast<SharedReveal*>(data);
    g_autoptr(GSource) deadline = g_timeout_source_new(reveal_deadline_ms);
    g_source_set_callback(deadline, on_deadline, hold(reveal), [](gpointer held) { take(held); });
    g_source_attach(deadline, reveal_context());
    // The bus is found as GLib finds it (the address variable, the user's runtime folder, or a
    // bus started for the session).
    g_bus_get(G_BUS_TYPE_SESSION, reveal->cancellable, on_session_bus, hold(reveal));
    return G_SOURCE_REMOVE;
}

}  // namespace

void reveal_in_file_manager(const std::string& file_uri, std::function<void()> done)
{
    auto reveal = std::make_shared<Reveal>();
    reveal->file_uri = file_uri;
    reveal->done = std::move(done);
    g_main_context_invoke_full(
        reveal_context(), G_PRIORITY_DEFAULT, start, hold(reveal), [](gpointer held) { take(held); });
}

}  // namespace snibo
