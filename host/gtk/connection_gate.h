// The media server's door: accepts connections on a loopback socket of its own (with a backlog
// that admits hundreds of connections opened at once), bounds how many are open, gives each an
// idle timeout, and keeps accepting after a failed accept (descriptors run out, for one) instead
// of stopping for good. Every connection it accepts is handed to the HTTP server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/result.h"

typedef struct _GObject GObject;
typedef struct _GSocket GSocket;
typedef struct _GSource GSource;
typedef struct _SoupServer SoupServer;

namespace snibo {

struct ConnectionLimits {
    std::size_t max_open = 512;  // more wait in the backlog until one closes
    // A connection that moves no byte for this long is closed: long enough for a paused player
    // that has stopped reading, short enough that idle crowds soon make room.
    unsigned idle_timeout_seconds = 60;
    int backlog = 1024;  // the system may cap it lower (somaxconn)
};

class ConnectionGate {
public:
    // Listens on 127.0.0.1 on a port the system picks and accepts from the calling thread's
    // thread-default main context, which must run the server too.
    static Result<std::unique_ptr<ConnectionGate>> open(SoupServer* server, ConnectionLimits limits);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    std::uint16_t port() const { return m_port; }

    // The socket of the connection a request came on, or null.
    static GSocket* socket_of(void* soup_server_message);

private:
    ConnectionGate(SoupServer* server, ConnectionLimits limits) : m_server(server), m_limits(limits) {}
    void watch();
    bool accept_pending();
    void hand_over(GSocket* client);
    static void on_connection_gone(void* self, GObject* connection);

    SoupServer* m_server;
    ConnectionLimits m_limits;
    GSocket* m_listener = nullptr;
    GSource* m_source = nullptr;  // the watch on the listener, or the retry timer after a failure
    bool m_watching = false;
    // The open connections, each watched until it is finalized; the watches are taken back if
    // the gate goes first.
    std::unordered_set<void*> m_open;
    std::uint16_t m_port = 0;
};

}  // namespace snibo
