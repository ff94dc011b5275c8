#include "host/gtk/media_server.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libsoup/soup.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "host/media_range.h"
#include "host/media_url.h"

namespace snibo {

namespace {

// Large enough that a player's reads need few round trips through the main loop, small
// enough that many open players cost little memory: one chunk per response is held at a time.
constexpr std::uint64_t chunk_size = 256 * 1024;

constexpr std::pair<std::string_view, std::string_view> content_types[] = {
    {"mp4", "video/mp4"},
    {"m4v", "video/x-m4v"},
    {"webm", "video/webm"},
    {"mkv", "video/x-matroska"},
    {"mov", "video/quicktime"},
    {"avi", "video/x-msvideo"},
    {"ts", "video/mp2t"},
    {"mts", "video/mp2t"},
    {"m2ts", "video/mp2t"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"ogv", "video/ogg"},
    {"ogg", "audio/ogg"},
    {"3gp", "video/3gpp"},
    {"flv", "video/x-flv"},
    {"wmv", "video/x-ms-wmv"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"wav", "audio/wav"},
    {"flac", "audio/flac"},
    {"opus", "audio/opus"},
    {"gif", "image/gif"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
};

std::string_view content_type_of(std::string_view path)
{
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (auto [known, type] : content_types) {
        if (known == extension)
            return type;
    }
    return "application/octet-stream";
}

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
    int fd = -1;
    std::uint64_t offset = 0;
    std::uint64_t remaining = 0;

    ~Transfer() { ::close(fd); }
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
    size_t filled = 0;
    while (filled < size) {
        ssize_t count = ::pread(transfer.fd, buffer + filled, size - filled, static_cast<off_t>(transfer.offset + filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += static_cast<size_t>(count);
    }
    if (filled == 0) {
        // The file shrank or cannot be read any more: the promised length cannot be kept, so
        // the connection is cut rather than left waiting.
        g_free(buffer);
        g_socket_shutdown(soup_server_message_get_socket(message), TRUE, TRUE, nullptr);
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
    auto* transfer = new Transfer{fd, offset, length};
    g_object_set_data_full(G_OBJECT(message), "snibo-media-transfer", transfer,
        [](void* data) { delete static_cast<Transfer*>(data); });
    // Written chunks are dropped instead of being kept for a rebuild of the whole body.
    soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(on_wrote_chunk), transfer);
    append_next_chunk(message, *transfer);
}

}  // namespace

MediaServer::MediaServer(const AccessScope& media_scope, std::string token)
    : m_scope(media_scope), m_token(std::move(token))
{
}

MediaServer::~MediaServer()
{
    if (m_server) {
        soup_server_disconnect(m_server);
        g_object_unref(m_server);
    }
}

Result<std::unique_ptr<MediaServer>> MediaServer::start(const AccessScope& media_scope)
{
    auto token = random_token();
    if (!token)
        return token.error();
    std::unique_ptr<MediaServer> server(new MediaServer(media_scope, std::move(*token)));
    // Raw paths: libsoup would otherwise decode the path once itself, and "%252F" would reach
    // us as "%2F", to be decoded a second time.
    server->m_server = soup_server_new("server-header", "snibo", "raw-paths", TRUE, nullptr);
    soup_server_add_handler(server->m_server, nullptr, &MediaServer::on_request, server.get(), nullptr);

    GError* error = nullptr;
    if (!soup_server_listen_local(server->m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        Error failure{std::string("cannot start the media server: ") + error->message};
        g_error_free(error);
        return failure;
    }
    GSList* uris = soup_server_get_uris(server->m_server);
    if (uris)
        server->m_port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    if (server->m_port == 0)
        return Error{"cannot start the media server: no port"};
    return server;
}

std::string MediaServer::base_url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + m_token + "/";
}

std::string MediaServer::media_url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + media_url_path(m_token, path);
}

void MediaServer::on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, void* self)
{
    static_cast<const MediaServer*>(self)->serve(message);
}

void MediaServer::serve(SoupServerMessage* message) const
{
    std::string_view method = soup_server_message_get_method(message);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    if (method != "GET" && method != "HEAD") {
        soup_message_headers_replace(headers, "Allow", "GET, HEAD");
        soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }

    // The path as it came, still percent-encoded (see "raw-paths").
    auto request = read_media_request(g_uri_get_path(soup_server_message_get_uri(message)), m_token);
    if (request.outcome != MediaRequest::Outcome::File) {
        bool wrong_token = request.outcome == MediaRequest::Outcome::WrongToken;
        soup_server_message_set_status(message, wrong_token ? SOUP_STATUS_NOT_FOUND : SOUP_STATUS_BAD_REQUEST, nullptr);
        return;
    }
    auto allowed = m_scope.allowed_path(request.file_path);
    if (!allowed) {
        bool exists = canonical_path(request.file_path).has_value();
        soup_server_message_set_status(message, exists ? SOUP_STATUS_FORBIDDEN : SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }

    // The resolved path, opened without following a link, so that what was checked is what is read.
    int fd = ::open(allowed->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }

    auto size = static_cast<std::uint64_t>(status.st_size);
    const char* range_header = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Range");
    auto range = resolve_range(range_header ? std::optional<std::string_view>(range_header) : std::nullopt, size);
    soup_message_headers_replace(headers, "Accept-Ranges", "bytes");
    if (!range.content_range.empty())
        soup_message_headers_replace(headers, "Content-Range", range.content_range.c_str());
    if (range.status == SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE) {
        ::close(fd);
        soup_server_message_set_status(message, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE, nullptr);
        return;
    }
    soup_message_headers_set_content_type(headers, std::string(content_type_of(request.file_path)).c_str(), nullptr);
    soup_message_headers_set_content_length(headers, static_cast<goffset>(range.length));
    soup_server_message_set_status(message, static_cast<guint>(range.status), nullptr);
    if (method == "HEAD" || range.length == 0) {
        ::close(fd);
        return;
    }
    stream_file(message, fd, range.offset, range.length);
}

}  // namespace snibo
