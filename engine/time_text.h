// FFmpeg's time texts, such as "-ss" takes: "90", "1.5", "1500ms", "1500000us", "01:02:03.5".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snibo {

// Microseconds of a time text, digits past the sixth after the point dropped as FFmpeg drops
// them; none for a text that is no time or too large to hold.
std::optional<std::int64_t> parse_time_text(std::string_view text);

// The time text of a number of microseconds: "1500000us".
std::string time_text(std::int64_t microseconds);

}  // namespace snibo
