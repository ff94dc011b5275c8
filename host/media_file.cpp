#include "host/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/descriptor_place.h"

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
    auto place = descriptor_place(reference.fd);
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

Result<struct stat> media_file_status(const std::string& path, const AccessScope& scope)
{
    auto opened = open_media_file(path, scope);
    if (auto* refusal = std::get_if<MediaRefusal>(&opened)) {
        if (*refusal == MediaRefusal::OutsideScope)
            return Error{"path not allowed: " + path};
        return Error{"Failed to stat file"};
    }
    struct stat status {};
    if (::fstat(std::get<MediaFile>(opened).fd(), &status) != 0)
        return Error{"Failed to stat file"};
    return status;
}

}  // namespace snibo
