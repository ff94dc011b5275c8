#include "host/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace snibo {

Result<std::uint64_t> mtime_milliseconds(std::int64_t seconds, std::int64_t nanoseconds)
{
    if (nanoseconds < 0 || nanoseconds > 999'999'999)
        return Error{"Failed to get mtime"};
    // With the nanoseconds in range, any negative second count lies before the epoch.
    if (seconds < 0)
        return Error{"Failed to calculate mtime"};
    std::uint64_t milliseconds = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(seconds), std::uint64_t{1000}, &milliseconds) ||
        __builtin_add_overflow(milliseconds, static_cast<std::uint64_t>(nanoseconds / 1'000'000), &milliseconds))
        return Error{"Number too large"};
    return milliseconds;
}

Result<FileStatus> filestat(const std::string& path)
{
    // The system would read a path holding NUL only up to it: another file.
    struct stat status;
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &status) != 0)
        return Error{"Failed to stat file"};
    return file_status(status);
}

Result<FileStatus> file_status(const struct stat& status)
{
    auto milliseconds = mtime_milliseconds(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
    if (!milliseconds)
        return milliseconds.error();
    return FileStatus{.mtime_milliseconds = *milliseconds, .size = static_cast<std::uint64_t>(status.st_size)};
}

namespace {

// Left as they are in a file URL's path: the unreserved characters, the path separator, and
// the sub-delimiters that a path may carry unescaped (all but ';').
bool kept_in_url(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '=':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

std::optional<std::string> current_directory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

}  // namespace

std::optional<std::string> file_url(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    std::string absolute = path;
    if (path.front() != '/') {
        auto directory = current_directory();
        if (!directory)
            return std::nullopt;
        absolute = *directory + (directory->back() == '/' ? "" : "/") + path;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + absolute.size());
    for (unsigned char c : absolute) {
        if (kept_in_url(c)) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 0xF]);
        }
    }
    return url;
}

void showfile(const std::string& path, const RevealFunction& reveal)
{
    if (auto url = file_url(path))
        reveal(*url);
}

}  // namespace snibo
