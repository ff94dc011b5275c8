/*
 * Serves open file descriptors over a Unix socket, one connection at a time on its own thread.
 * start binds and listens before it builds the object, whose constructor launches serve. For each
 * connection serve calls answer, which checks the peer's user, reads one line, checks it against
 * the token and the current scope, and sends back one byte, with the descriptor if the file was
 * opened. The destructor ends the thread before it closes the listening socket.
 */
#include "host/media_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "host/media_file.h"
#include "host/media_url.h"

namespace snibo {

namespace {

// More than any path the file system takes, percent-encoded.
constexpr std::size_t longest_request = 64 * 1024;

// The request line, or nothing when the peer sends none within a moment or too much.
std::optional<std::string> read_request(int connection)
{
    std::string line;
    char buffer[4096];
    // A stream may deliver the line in pieces, so they are gathered until a newline comes. The
    // size is checked before each read, so the line can pass the limit by at most one buffer.
    while (line.size() <= longest_request) {
        auto got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the peer closed before finishing its line; a negative value includes the
        // receive timeout set in serve.
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
        if (auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
    return std::nullopt;
}

void send_answer(int connection, MediaAnswer answer, int fd = -1)
{
    // A descriptor has to travel with at least one byte of ordinary data on a stream socket, and
    // the answer byte serves as that.
    char byte = static_cast<char>(answer);
    iovec part{&byte, 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        auto* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        // CMSG_LEN counts the header and the descriptor without the padding at the end, while
        // CMSG_SPACE, used for the buffer, includes it.
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    // MSG_NOSIGNAL turns a peer that has already gone into an error return instead of a SIGPIPE,
    // which would by default end the whole process.
    while (::sendmsg(connection, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

// Only this user's processes may ask: the folder already keeps others out, and this says so
// again at the door.
bool same_user(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel recorded these credentials when the peer connected, so they do not rest on
    // anything the peer sends. If they cannot be read, the answer is no.
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

void answer(int connection, std::string_view token, const MediaSocket::ScopeSource& scope)
{
    auto line = same_user(connection) ? read_request(connection) : std::nullopt;
    if (!line)
        return send_answer(connection, MediaAnswer::Refused);
    auto request = read_media_request(*line, token);
    // Holding the shared pointer keeps this scope alive until the file is opened, even if the
    // source moves on to another one meanwhile.
    auto current = scope();
    if (request.outcome != MediaRequest::Outcome::File || !current)
        return send_answer(connection, MediaAnswer::Refused);
    auto opened = open_media_file(request.file_path, *current);
    // The peer receives its own duplicate of the descriptor; ours still belongs to the MediaFile
    // and is closed when this function returns.
    if (auto* file = std::get_if<MediaFile>(&opened))
        return send_answer(connection, MediaAnswer::File, file->fd());
    send_answer(connection, MediaAnswer::Refused);
}

}  // namespace

Result<std::unique_ptr<MediaSocket>> MediaSocket::start(std::string token, ScopeSource scope)
{
    auto folder = PrivateFolder::create();
    if (!folder)
        return folder.error();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    auto path = (folder->path() / "media").string();
    // An equal size is refused too, because the terminating zero copied below needs a byte of its
    // own.
    if (path.size() >= sizeof address.sun_path)
        return Error{"the media socket's path is too long: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return os_error(errno);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 16) != 0) {
        // Taken before close, which may overwrite errno.
        auto error = os_error(errno);
        ::close(listening);
        return error;
    }
    return std::unique_ptr<MediaSocket>(
        new MediaSocket(std::move(*folder), listening, std::move(token), std::move(scope)));
}

MediaSocket::MediaSocket(PrivateFolder folder, int listening, std::string token, ScopeSource scope)
    : m_folder(std::move(folder)), m_listening(listening), m_token(std::move(token)), m_scope(std::move(scope))
{
    // Started in the body, once every member that serve uses has been initialised.
    m_thread = std::thread([this] { serve(); });
}

MediaSocket::~MediaSocket()
{
    // Wakes the thread from accept(), which then fails.
    ::shutdown(m_listening, SHUT_RDWR);
    m_thread.join();
    ::close(m_listening);
}

void MediaSocket::serve()
{
    for (;;) {
        int connection = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // These two concern a single call or connection, so the loop goes on. The failure that
            // follows the destructor's shutdown is a different one and ends the thread, which lets
            // join return.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // A peer that connects and says nothing must not hold the door.
        timeval patience{2, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        answer(connection, m_token, m_scope);
        ::close(connection);
    }
}

}  // namespace snibo
