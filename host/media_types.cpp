#include "host/media_types.h"

#include <algorithm>
#include <string>
#include <utility>

namespace snibo {

namespace {

// Extension and served type, made by the build from media-types.json.
constexpr std::pair<std::string_view, std::string_view> media_types[] = {
#include "host/media_type_table.inc"
};

constexpr std::string_view unknown_type = "application/octet-stream";

}  // namespace

std::string_view served_media_type(std::string_view path)
{
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return unknown_type;
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    auto found = std::find_if(
        std::begin(media_types), std::end(media_types), [&](const auto& entry) { return entry.first == extension; });
    return found != std::end(media_types) ? found->second : unknown_type;
}

}  // namespace snibo
