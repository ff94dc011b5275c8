// The asking side of the media socket, built into the player's GStreamer source as well.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/media_socket.h"

namespace snibo {

namespace {

Error failure(const char* doing) { return Error{std::string(doing) + ": " + std::strerror(errno)}; }

}  // namespace

Result<int> receive_media_file(const std::string& socket_path, std::string_view request_path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path)
        return Error{"no media socket"};
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return failure("cannot make a socket");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{connection};
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return failure("cannot reach the media socket");
    std::string line = std::string(request_path) + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        auto wrote = ::send(connection, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return failure("cannot ask the media socket");
        sent += static_cast<std::size_t>(wrote);
    }
    char answer = 0;
    iovec part{&answer, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    while ((got = ::recvmsg(connection, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
    int fd = -1;
    for (auto* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS)
            std::memcpy(&fd, CMSG_DATA(header), sizeof(int));
    if (got == 1 && answer == static_cast<char>(MediaAnswer::File) && fd >= 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return Error{"not allowed or not found"};
}

}  // namespace snibo
