// Reading an HTTP Range header against the size of the file it asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snibo {

struct MediaRange {
    int status = 200;          // 200 whole file, 206 one range, 416 not satisfiable
    std::uint64_t offset = 0;  // first byte to send
    std::uint64_t length = 0;  // bytes to send; 0 for 416
    // The Content-Range value: "bytes FIRST-LAST/SIZE" for 206, "bytes */SIZE" for 416,
    // empty for 200.
    std::string content_range;
};

// Without a header the whole file. "bytes=A-B", "bytes=A-" and "bytes=-N" give 206 with the
// range clamped to the file; a range that starts past the end, an empty suffix, any range on
// an empty file and any header that cannot be read give 416. Of several ranges only the first
// is answered (one 206 body, never a multipart one).
MediaRange resolve_range(std::optional<std::string_view> range_header, std::uint64_t file_size);

}  // namespace snibo
