// The media type a file is served as, judged by its extension.
#pragma once

#include <string_view>

namespace snibo {

// The type media-types.json gives the path's extension, in any case; application/octet-stream
// for a path with no extension or one that is not listed.
std::string_view served_media_type(std::string_view path);

}  // namespace snibo
