#include "host/descriptor_place.h"

#include <climits>
#include <unistd.h>

namespace snibo {

std::optional<std::string> descriptor_place(int fd)
{
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string place(PATH_MAX, '\0');
    ssize_t length = ::readlink(link.c_str(), place.data(), place.size());
    if (length <= 0 || static_cast<std::size_t>(length) == place.size() || place.front() != '/')
        return std::nullopt;
    place.resize(static_cast<std::size_t>(length));
    return place;
}

}  // namespace snibo
