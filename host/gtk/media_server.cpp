#include "host/gtk/media_server.h"

#include <sys/random.h>
#include <unistd.h>

#include <libsoup/soup.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "engine/file_descriptor.h"
#include "host/filmstrips.h"
#include "host/media_file.h"
#include "host/media_range.h"
#include "host/media_types.h"
#include "host/media_url.h"
#include "host/thumbnails.h"

namespace snibo {

namespace {

// Large enough that a player's reads need few round trips through the main loop, small
// enough that many open players cost little memory: one chunk per response is held at a time.
constexpr std::uint64_t chunk_size = 256 * 1024;

Result<std::string> random_token()
{
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t count = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return os_error(errno);
        filled += static_cast<size_t>(count);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0xF];
    }
    return token;
}

// The part of a file still to be sent in one response. It lives as long as the message.
struct Transfer {
    FileDescriptor fd;
    std::uint64_t offset = 0;
    std::uint64_t remaining = 0;
};

// Appends the next chunk of the file to the response. Called once from the handler and then
// each time libsoup has written the previous chunk to the socket, so one chunk at a time is
// held in memory however large the file.
void append_next_chunk(SoupServerMessage* message, Transfer& transfer)
{
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    if (transfer.remaining == 0) {
        soup_message_body_complete(body);
        return;
    }
    auto size = static_cast<size_t>(std::min(transfer.remaining, chunk_size));
    auto* buffer = static_cast<char*>(g_malloc(size));
    auto read = read_at(transfer.fd.get(), {buffer, size}, transfer.offset);
    size_t filled = read ? *read : 0;
    if (filled == 0) {
        // The file shrank or cannot be read any more: the promised length cannot be kept, so
        // the connection is cut rather than left waiting.
        g_free(buffer);
        if (GSocket* socket = ConnectionGate::socket_of(message))
            g_socket_shutdown(socket, TRUE, TRUE, nullptr);
        transfer.remaining = 0;
        soup_message_body_complete(body);
        return;
    }
    transfer.offset += filled;
    transfer.remaining -= filled;
    soup_message_body_append_take(body, reinterpret_cast<guchar*>(buffer), filled);
}

void on_wrote_chunk(SoupServerMessage* message, void* transfer)
{
    append_next_chunk(message, *static_cast<Transfer*>(transfer));
}

void stream_file(SoupServerMessage* message, int fd, std::uint64_t offset, std::uint64_t length)
{
    auto* transfer = new Transfer{FileDescriptor(fd), offset, length};
    g_object_set_data_full(
        G_OBJECT(message), "snibo-media-transfer", transfer, [](void* data) { delete static_cast<Transfer*>(data); });
    // Written chunks are dropped instead of being kept for a rebuild of the whole body.
    soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(on_wrote_chunk), transfer);
    append_next_chunk(message, *transfer);
}

}  // namespace

// What lives on the server's thread: the HTTP server, its door and the scope it judges by.
struct MediaServer::Serving {
    std::shared_ptr<SharedScope> scope;
    std::string token;
    ThumbnailCache thumbnails;
    std::shared_ptr<const FilmstripCache> filmstrips;
    // Owned by whoever runs the server, and outlives this.
    SoupServer* server = nullptr;
    std::unique_ptr<ConnectionGate> gate;

    void serve(SoupServerMessage* message) const;
    void serve_thumbnail(SoupServerMessage* message, const std::string& path, const AccessScope& scope) const;
    void serve_filmstrip(
        SoupServerMessage* message, const std::string& path, std::string_view query, const AccessScope& scope) const;

    ~Serving()
    {
        gate.reset();
        soup_server_disconnect(server);
    }
};

Result<std::unique_ptr<MediaServer>> MediaServer::start(AccessScope media_scope, ConnectionLimits limits,
    ThumbnailCache thumbnails, std::shared_ptr<const FilmstripCache> filmstrips)
{
    auto token = random_token();
    if (!token)
        return token.error();
    std::unique_ptr<MediaServer> server(new MediaServer(std::move(*token)));
    server->m_thumbnails = std::move(thumbnails);
    server->m_filmstrips = std::move(filmstrips);
    server->m_context = g_main_context_new();
    server->m_loop = g_main_loop_new(server->m_context, FALSE);
    std::promise<Result<std::uint16_t>> started;
    auto port = started.get_future();
    server->update_scope(std::move(media_scope));
    server->m_thread = std::thread(
        [&server = *server, limits, started = std::move(started)]() mutable { server.run(limits, started); });
    auto listening = port.get();
    if (!listening)
        return listening.error();
    server->m_port = *listening;
    auto player = MediaSocket::start(server->m_token, [scope = server->m_scope] { return scope->read(); });
    if (!player)
        return player.error();
    server->m_player = std::move(*player);
    return server;
}

void MediaServer::run(ConnectionLimits limits, std::promise<Result<std::uint16_t>>& started)
{
    g_main_context_push_thread_default(m_context);
    {
        // Raw paths: libsoup would otherwise decode the path once itself, and "%252F" would
        // reach us as "%2F", to be decoded a second time.
        g_autoptr(SoupServer) server = soup_server_new("server-header", "snibo", "raw-paths", TRUE, nullptr);
        Serving serving{m_scope, m_token, m_thumbnails, m_filmstrips, server, nullptr};
        soup_server_add_handler(
            serving.server, nullptr,
            [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, void* self) {
                static_cast<const Serving*>(self)->serve(message);
            },
            &serving, nullptr);
        auto gate = ConnectionGate::open(serving.server, limits);
        if (!gate) {
            started.set_value(gate.error());
        } else {
            serving.gate = std::move(*gate);
            started.set_value(serving.gate->port());
            g_main_loop_run(m_loop);
        }
    }
    g_main_context_pop_thread_default(m_context);
}

MediaServer::~MediaServer()
{
    if (m_thread.joinable()) {
        // Queued on the server's own loop, so it cannot be lost before the loop runs.
        g_main_context_invoke(
            m_context,
            [](void* loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
    }
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void MediaServer::update_scope(AccessScope media_scope)
{
    auto scope = std::make_shared<const AccessScope>(std::move(media_scope));
    std::lock_guard lock(m_scope->mutex);
    m_scope->current = std::move(scope);
}

std::string MediaServer::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + m_token + "/"; }

std::string MediaServer::player_base_url() const { return std::string(player_media_scheme) + "://" + m_token + "/"; }

void MediaServer::Serving::serve(SoupServerMessage* message) const
{
    std::string_view method = soup_server_message_get_method(message);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    if (method != "GET" && method != "HEAD") {
        soup_message_headers_replace(headers, "Allow", "GET, HEAD");
        soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }

    // The path as it came, still percent-encoded (see "raw-paths").
    auto request = read_media_request(g_uri_get_path(soup_server_message_get_uri(message)), token);
    if (request.outcome != MediaRequest::Outcome::File) {
        bool wrong_token = request.outcome == MediaRequest::Outcome::WrongToken;
        soup_server_message_set_status(message, wrong_token ? SOUP_STATUS_NOT_FOUND : SOUP_STATUS_BAD_REQUEST, nullptr);
        return;
    }
    auto current = scope->read();
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    if (query && std::string_view(query).starts_with("thumbnail")) {
        serve_thumbnail(message, request.file_path, *current);
        return;
    }
    if (query && std::string_view(query).starts_with("filmstrip")) {
        serve_filmstrip(message, request.file_path, query, *current);
        return;
    }
    auto opened = open_media_file(request.file_path, *current);
    if (auto* refusal = std::get_if<MediaRefusal>(&opened)) {
        bool outside = *refusal == MediaRefusal::OutsideScope;
        soup_server_message_set_status(message, outside ? SOUP_STATUS_FORBIDDEN : SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    auto& file = std::get<MediaFile>(opened);

    auto size = file.size();
    const char* range_header = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Range");
    auto range = resolve_range(range_header ? std::optional<std::string_view>(range_header) : std::nullopt, size);
    soup_message_headers_replace(headers, "Accept-Ranges", "bytes");
    if (!range.content_range.empty())
        soup_message_headers_replace(headers, "Content-Range", range.content_range.c_str());
    if (range.status == SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE) {
        soup_server_message_set_status(message, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE, nullptr);
        return;
    }
    soup_message_headers_set_content_type(headers, std::string(served_media_type(request.file_path)).c_str(), nullptr);
    soup_message_headers_set_content_length(headers, static_cast<goffset>(range.length));
    soup_server_message_set_status(message, static_cast<guint>(range.status), nullptr);
    if (method == "HEAD" || range.length == 0)
        return;
    stream_file(message, file.release(), range.offset, range.length);
}

void MediaServer::Serving::serve_thumbnail(
    SoupServerMessage* message, const std::string& path, const AccessScope& scope) const
{
    auto png = served_thumbnail(thumbnails, path, scope);
    if (!png) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    // The page asks with the video's modification time in the address, so a picture once
    // shown may be kept for as long as the view likes.
    soup_message_headers_replace(
        soup_server_message_get_response_headers(message), "Cache-Control", "private, max-age=31536000, immutable");
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, "image/png", SOUP_MEMORY_COPY, png->data(), png->size());
}

void MediaServer::Serving::serve_filmstrip(
    SoupServerMessage* message, const std::string& path, std::string_view query, const AccessScope& scope) const
{
    auto asked = read_filmstrip_query(query);
    auto jpeg = asked && filmstrips ? served_filmstrip_picture(*filmstrips, path, *asked, scope) : std::nullopt;
    if (!jpeg) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, "image/jpeg", SOUP_MEMORY_COPY, jpeg->data(), jpeg->size());
}

}  // namespace snibo
