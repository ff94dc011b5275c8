#include "host/request_line.h"

#include "host/json_reader.h"

namespace snibo {

RequestLine read_request_line(std::string_view line)
{
    RequestLine result;
    auto malformed = [&result](const std::string& reason) {
        result.request = Error{"malformed request: " + reason};
        return result;
    };
    auto value = read_json(line);
    if (!value)
        return malformed(value.error().message);
    if (!value->is_object())
        return malformed("not a JSON object");
    // Taken from the text rather than from the value, where an integer beyond 64 bits has
    // become a rounded double.
    if (auto id = member_text(line, "id"))
        result.id = *id;
    auto command = value->find("cmd");
    if (command == value->end())
        return malformed("no \"cmd\"");
    if (!command->is_string())
        return malformed("\"cmd\" is not a string");
    auto arguments = value->find("args");
    auto progress = value->find("progress");
    result.request = CommandRequest{
        .name = command->get<std::string>(),
        .arguments = arguments == value->end() ? nlohmann::json() : std::move(*arguments),
        .progress = progress != value->end() && *progress == true,
    };
    return result;
}

}  // namespace snibo
