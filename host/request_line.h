// One request line of the windowless bridge: {"id": ID, "cmd": NAME, "args": {...}}, and
// optionally "progress": true.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace snibo {

struct CommandRequest {
    std::string name;
    nlohmann::json arguments;  // null when the line has no "args"
    bool progress = false;     // "progress": true asks for progress lines before the reply
};

struct RequestLine {
    // The id as written in the line, a JSON text given back unchanged (an integer of any length
    // included); "null" when the line has none or none could be read.
    std::string id = "null";
    // Fails with a text beginning "malformed request" when the line is no JSON, no object, or
    // has no text "cmd".
    Result<CommandRequest> request = Error{};
};

RequestLine read_request_line(std::string_view line);

}  // namespace snibo
