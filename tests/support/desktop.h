// Stand-ins for the desktop around the program: a private session bus, a file manager on it,
// and a default application that notes what it was asked to open.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/process.h"

namespace snibo::test {

// A session bus of our own (dbus-daemon), on which no service can be started by name.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    std::optional<ChildProcess> m_daemon;
    std::string m_address;
};

// Owns org.freedesktop.FileManager1 on the bus and notes the items that ShowItems is asked to show.
class FakeFileManager {
public:
    explicit FakeFileManager(const std::string& bus_address);
    ~FakeFileManager();
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;

    std::vector<std::string> shown();

private:
    GMainContext* m_context;
    GMainLoop* m_loop;
    GDBusConnection* m_connection = nullptr;
    unsigned m_registration = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_shown;
};

// A default application for folders and the usual file types, found through XDG_DATA_HOME and
// XDG_CONFIG_HOME under `folder`, that appends the path it is started with to a log.
class RecordingDefaultApplication {
public:
    explicit RecordingDefaultApplication(const std::filesystem::path& folder);

    // "XDG_DATA_HOME=..." and "XDG_CONFIG_HOME=..." for the program under test.
    std::vector<std::string> environment() const;
    // The paths opened so far, once there are at least `count` of them (or after a minute).
    std::vector<std::string> opened(std::size_t count) const;

private:
    std::filesystem::path m_folder;
};

}  // namespace snibo::test
