#include "engine/file_descriptor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace snibo {

namespace {

// Large enough that a long file takes few reads.
constexpr std::size_t read_chunk = 64 * 1024;

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    reset(other.release());
    return *this;
}

void FileDescriptor::reset(int fd)
{
    // Not retried on EINTR: Linux releases the descriptor even then, and another thread may
    // already have been given the same number.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

Status FileDescriptor::close()
{
    if (::close(release()) != 0)
        return os_error(errno);
    return {};
}

Result<std::size_t> read_some(int fd, std::span<char> buffer)
{
    for (;;) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return os_error(errno);
    }
}

Result<std::size_t> read_at(int fd, std::span<char> buffer, std::uint64_t offset)
{
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        ssize_t count =
            ::pread(fd, buffer.data() + filled, buffer.size() - filled, static_cast<off_t>(offset + filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return os_error(errno);
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}

Result<std::string> read_all(int fd, std::size_t limit)
{
    std::string text;
    while (text.size() <= limit) {
        std::size_t start = text.size();
        text.resize(start + std::min(read_chunk, limit + 1 - start));
        auto count = read_some(fd, std::span(text).subspan(start));
        if (!count)
            return count.error();
        text.resize(start + *count);
        if (*count == 0)
            break;
    }
    return text;
}

Status write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return os_error(errno);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

}  // namespace snibo
