// Reading JSON texts that come from outside the program (request lines, the page's messages),
// so that no text, however hostile, can make the reader or anything after it fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace snibo {

// Deeper values are refused while parsing: the library's copying, comparing and writing of a
// value recurse once per level, and a text nested tens of thousands deep would overflow the stack.
inline constexpr std::size_t max_json_depth = 128;

// The one JSON value that `text` holds, whole. Fails, with a short reason of our own that names
// the byte where reading stopped, on anything else: bad syntax or UTF-8, a number beyond the range
// of a double, nesting deeper than max_json_depth, a NUL byte anywhere (the library would take it
// for the end of the text and ignore the rest).
Result<nlohmann::json> read_json(std::string_view text);

// The text of the member `name` of the object that `object_text` holds, exactly as written and
// trimmed of white space, or none when it has no such member; the last one counts when the name
// comes twice, as it does in read_json's value. `object_text` must be a text that read_json
// accepted as an object.
std::optional<std::string_view> member_text(std::string_view object_text, std::string_view name);

}  // namespace snibo
