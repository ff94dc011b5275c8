#include "host/media_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace snibo {

namespace {

// Closes the descriptor when the scope is left, unless it was handed on.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The place the system keeps for an open descriptor: its real path, links resolved.
std::optional<std::string> place_of(int fd)
{
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string place(PATH_MAX, '\0');
    ssize_t length = ::readlink(link.c_str(), place.data(), place.size());
    if (length <= 0 || static_cast<std::size_t>(length) == place.size())
        return std::nullopt;
    place.resize(static_cast<std::size_t>(length));
    return place;
}

}  // namespace

MediaFile::~MediaFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int MediaFile::release()
{
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::variant<MediaFile, MediaRefusal> open_media_file(const std::string& path, const AccessScope& scope)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return MediaRefusal::Missing;
    Descriptor reference{::open(path.c_str(), O_PATH | O_CLOEXEC)};
    if (reference.fd < 0)
        return MediaRefusal::Missing;
    struct stat status {};
    if (::fstat(reference.fd, &status) != 0)
        return MediaRefusal::Missing;
    // A file removed since it was opened has no place left to judge.
    auto place = place_of(reference.fd);
    if (!place || status.st_nlink == 0)
        return MediaRefusal::Missing;
    if (!scope.holds(*place))
        return MediaRefusal::OutsideScope;
    if (!S_ISREG(status.st_mode))
        return MediaRefusal::NotAFile;

    // Opening the descriptor's own entry reaches the very file checked above, whatever the path
    // names by now.
    std::string same_file = "/proc/self/fd/" + std::to_string(reference.fd);
    Descriptor readable{::open(same_file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat opened {};
    if (readable.fd < 0 || ::fstat(readable.fd, &opened) != 0)
        return MediaRefusal::Missing;
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino || !S_ISREG(opened.st_mode))
        return MediaRefusal::NotAFile;
    MediaFile file(readable.fd, static_cast<std::uint64_t>(opened.st_size));
    readable.fd = -1;
    return file;
}

}  // namespace snibo
