/*
 * Accepts loopback TCP connections for a libsoup server while keeping the number open at once
 * within a bound. A source on the main context reports waiting clients, which are accepted in a
 * loop and handed to the server as streams. The set of open connections is kept current by weak
 * references, and a connection's end restarts accepting if it was resting. The one source slot
 * holds either the listener watch or the retry timer, or nothing while the bound is reached.
 */
#include "host/gtk/connection_gate.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <gio/gio.h>
#include <libsoup/soup.h>

namespace snibo {

namespace {

// How long accepting rests after a failure such as running out of descriptors; connections
// closing meanwhile let it go on at once.
constexpr unsigned accept_retry_ms = 200;

constexpr const char* socket_key = "snibo-connection-socket";

Error start_failure(const GError* error)
{
    return Error{std::string("cannot start the media server: ") + error->message};
}

}  // namespace

// Any early return destroys the half-built gate, whose destructor copes with a missing source or
// listener.
Result<std::unique_ptr<ConnectionGate>> ConnectionGate::open(SoupServer* server, ConnectionLimits limits)
{
    std::unique_ptr<ConnectionGate> gate(new ConnectionGate(server, limits));
    g_autoptr(GError) error = nullptr;
    gate->m_listener = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
    if (!gate->m_listener)
        return start_failure(error);
    g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system choose a free port, which is read back from the bound socket below.
    g_autoptr(GSocketAddress) address = g_inet_socket_address_new(loopback, 0);
    if (!g_socket_bind(gate->m_listener, address, TRUE, &error))
        return start_failure(error);
    g_socket_set_listen_backlog(gate->m_listener, limits.backlog);
    // The accept loop runs until no client is waiting; on a blocking socket that last accept would
    // stall the main loop.
    g_socket_set_blocking(gate->m_listener, FALSE);
    if (!g_socket_listen(gate->m_listener, &error))
        return start_failure(error);
    g_autoptr(GSocketAddress) local = g_socket_get_local_address(gate->m_listener, &error);
    if (!local)
        return start_failure(error);
    gate->m_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
    gate->watch();
    return gate;
}

ConnectionGate::~ConnectionGate()
{
    // Connections may outlive the gate, so their callbacks are withdrawn first; otherwise a later
    // end would call into a destroyed object.
    for (void* connection : m_open)
        g_object_weak_unref(G_OBJECT(connection), &ConnectionGate::on_connection_gone, this);
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
    }
    if (m_listener) {
        g_socket_close(m_listener, nullptr);
        g_object_unref(m_listener);
    }
}

// Finds the client's socket through the remote address object, where hand_over() stored it. Null
// when the message has no remote address or the address carries no socket.
GSocket* ConnectionGate::socket_of(void* soup_server_message)
{
    auto* message = static_cast<SoupServerMessage*>(soup_server_message);
    GSocketAddress* remote = soup_server_message_get_remote_address(message);
    return remote ? static_cast<GSocket*>(g_object_get_data(G_OBJECT(remote), socket_key)) : nullptr;
}

// Watches the listener for connections to accept, in place of whatever rest was set.
void ConnectionGate::watch()
{
    m_watching = true;
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
    }
    m_source = g_socket_create_source(m_listener, G_IO_IN, nullptr);
    g_source_set_callback(m_source, G_SOURCE_FUNC(+[](GSocket*, GIOCondition, void* self) -> gboolean {
        return static_cast<ConnectionGate*>(self)->accept_pending() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }),
        this, nullptr);
    // Attached to the calling thread's default context, so that context must be running for
    // connections to be accepted.
    g_source_attach(m_source, g_main_context_get_thread_default());
}

// Accepts what is waiting. False when accepting has to rest: the bound is reached (a closing
// connection starts it again) or an accept failed (a timer starts it again).
bool ConnectionGate::accept_pending()
{
    for (;;) {
        // With a bound of 2 and two connections open, the next client stays in the listen backlog
        // until one of them ends. The source is only released here, as returning false makes its
        // callback remove it.
        if (m_open.size() >= m_limits.max_open) {
            g_source_unref(m_source);
            m_source = nullptr;
            m_watching = false;
            return false;
        }
        g_autoptr(GError) error = nullptr;
        g_autoptr(GSocket) client = g_socket_accept(m_listener, nullptr, &error);
        if (client) {
            hand_over(client);
            continue;
        }
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK))
            return true;
        // Out of descriptors, or another passing failure: rest a moment, then try again.
        m_watching = false;
        g_source_unref(m_source);
        m_source = g_timeout_source_new(accept_retry_ms);
        g_source_set_callback(
            m_source,
            [](void* self) -> gboolean {
                // This replaces the timer that is running right now; the main context still holds
                // it until the callback returns.
                static_cast<ConnectionGate*>(self)->watch();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(m_source, g_main_context_get_thread_default());
        return false;
    }
}

void ConnectionGate::hand_over(GSocket* client)
{
    g_socket_set_timeout(client, m_limits.idle_timeout_seconds);
    g_socket_set_option(client, IPPROTO_TCP, TCP_NODELAY, TRUE, nullptr);
    g_autoptr(GSocketAddress) local = g_socket_get_local_address(client, nullptr);
    g_autoptr(GSocketAddress) remote = g_socket_get_remote_address(client, nullptr);
    // A client without both addresses is dropped: it was not yet counted, and releasing the last
    // reference to its socket closes it.
    if (!local || !remote)
        return;
    g_autoptr(GSocketConnection) connection = g_socket_connection_factory_create_connection(client);
    // The address holds its own reference to the socket, so a socket found through it stays a
    // valid object for as long as the address lives.
    g_object_set_data_full(G_OBJECT(remote), socket_key, g_object_ref(client), g_object_unref);
    m_open.insert(connection);
    // Counted and observed before the server gets it, so that an end during the handover is
    // noticed too.
    g_object_weak_ref(G_OBJECT(connection), &ConnectionGate::on_connection_gone, this);
    soup_server_accept_iostream(m_server, G_IO_STREAM(connection), local, remote, nullptr);
}

void ConnectionGate::on_connection_gone(void* self, GObject* connection)
{
    // The object is already being disposed of, so its pointer serves only as a key here.
    auto* gate = static_cast<ConnectionGate*>(self);
    gate->m_open.erase(connection);
    // A descriptor and a place are free again: accepting need not rest any longer.
    if (!gate->m_watching)
        gate->watch();
}

}  // namespace snibo
