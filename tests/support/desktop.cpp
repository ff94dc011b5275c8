#include "support/desktop.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "support/support.h"

namespace snibo::test {

namespace fs = std::filesystem;

PrivateSessionBus::PrivateSessionBus(const fs::path& folder)
{
    // No service folders: a name that nobody owns fails at once instead of starting a program.
    auto config = folder / "session-bus.conf";
    write_file(config,
        R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
            folder.string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    auto daemon = spawn({.argv = {"dbus-daemon", "--nofork", "--print-address", "--config-file=" + config.string()},
        .input = Stream::Null,
        .output = Stream::Pipe,
        // Its notes about limits it cannot raise are no news.
        .error = Stream::Null});
    if (!daemon)
        throw std::runtime_error("cannot start dbus-daemon: " + daemon.error().message);
    m_daemon.emplace(std::move(*daemon));
    char c;
    while (::read(m_daemon->output_fd(), &c, 1) == 1 && c != '\n')
        m_address += c;
    if (m_address.empty())
        throw std::runtime_error("dbus-daemon gave no address");
}

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon->signal(SIGTERM);
    (void)m_daemon->wait();
}

namespace {

constexpr const char* file_manager_interface = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

}  // namespace

FakeFileManager::FakeFileManager(const std::string& bus_address)
    : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
{
    g_autoptr(GError) error = nullptr;
    m_connection = g_dbus_connection_new_for_address_sync(bus_address.c_str(),
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!m_connection)
        throw std::runtime_error(std::string("cannot connect to the bus: ") + error->message);
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);

    static const GDBusInterfaceVTable vtable = {
        .method_call =
            +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                 GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<FakeFileManager*>(data);
                g_autofree const char** uris = nullptr;
                const char* startup_id = nullptr;
                g_variant_get(parameters, "(^a&s&s)", &uris, &startup_id);
                {
                    std::lock_guard lock(self->m_mutex);
                    for (auto** uri = uris; *uri; ++uri)
                        self->m_shown.emplace_back(*uri);
                }
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
        .get_property = nullptr,
        .set_property = nullptr,
        .padding = {},
    };
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(file_manager_interface, nullptr);
    // Calls are delivered to the context that is the thread's default while registering.
    g_main_context_push_thread_default(m_context);
    m_registration = g_dbus_connection_register_object(
        m_connection, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this, nullptr, &error);
    g_main_context_pop_thread_default(m_context);
    if (!m_registration)
        throw std::runtime_error(std::string("cannot register the file manager: ") + error->message);
    m_thread = std::thread([this] { g_main_loop_run(m_loop); });

    // 4: do not queue behind another owner; 1: we own the name now.
    g_autoptr(GVariant) owned =
        g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 result = 0;
    if (owned)
        g_variant_get(owned, "(u)", &result);
    if (result != 1)
        throw std::runtime_error("cannot own the file manager's name");
}

FakeFileManager::~FakeFileManager()
{
    g_dbus_connection_unregister_object(m_connection, m_registration);
    g_main_context_invoke(
        m_context,
        +[](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_loop);
    m_thread.join();
    g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
    g_object_unref(m_connection);
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

std::vector<std::string> FakeFileManager::shown()
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

RecordingDefaultApplication::RecordingDefaultApplication(const fs::path& folder) : m_folder(folder)
{
    fs::create_directories(folder / "data/applications");
    fs::create_directories(folder / "config");
    write_executable(folder / "record", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (folder / "opened").string() + "'\n");
    std::string types[] = {
        "inode/directory", "video/mp4", "application/octet-stream", "application/x-zerosize", "text/plain"};
    std::string desktop_entry =
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + (folder / "record").string() + " %f\nMimeType=";
    std::string defaults = "[Default Applications]\n";
    for (const auto& type : types) {
        desktop_entry += type + ";";
        defaults += type + "=snibo-recorder.desktop\n";
    }
    write_file(folder / "data/applications/snibo-recorder.desktop", desktop_entry + "\n");
    write_file(folder / "config/mimeapps.list", defaults);
}

std::vector<std::string> RecordingDefaultApplication::environment() const
{
    return {"XDG_DATA_HOME=" + (m_folder / "data").string(), "XDG_CONFIG_HOME=" + (m_folder / "config").string()};
}

std::vector<std::string> RecordingDefaultApplication::opened(std::size_t count) const
{
    // The application runs on its own after it was started: its line comes when it comes.
    std::vector<std::string> paths;
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
        paths.clear();
        std::istringstream log(read_file(m_folder / "opened"));
        for (std::string line; std::getline(log, line);)
            paths.push_back(line);
        if (paths.size() >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return paths;
}

}  // namespace snibo::test
