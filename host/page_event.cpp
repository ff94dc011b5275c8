#include "host/page_event.h"

namespace snibo {

namespace {

// JSON written so that it reads the same as a script literal anywhere a script may be put: "<"
// cannot end an enclosing script element, and U+2028 and U+2029, which JSON leaves as they are,
// end a line in older script engines. Outside strings, JSON holds none of these characters.
std::string script_literal(const nlohmann::json& value)
{
    auto text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string literal;
    literal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            literal += "\\u003c";
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0) {
            literal += "\\u2028";
            i += 2;
        } else if (text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            literal += "\\u2029";
            i += 2;
        } else {
            literal += text[i];
        }
    }
    return literal;
}

}  // namespace

std::string page_event_script(std::string_view name, const nlohmann::json& detail)
{
    return "window.dispatchEvent(new CustomEvent(" + script_literal("snibo:" + std::string(name)) +
        ", {detail: " + script_literal(detail) + "}))";
}

}  // namespace snibo
