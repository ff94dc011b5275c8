#include "host/open_pattern.h"

namespace snibo {

namespace {

constexpr std::string_view open_prefixes[] = {"mailto:", "tel:", "http://", "https://", "file:///"};

bool is_word_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What "." of the pattern accepts.
bool is_any_character(char c)
{
    return c != '\n' && c != '\r';
}

}  // namespace

bool open_target_allowed(std::string_view target)
{
    // The desktop would read the target only up to a NUL: another target than the one checked.
    if (target.find('\0') != std::string_view::npos)
        return false;
    // "\w+" then ".+" can only match when the character after the first word character is one
    // that "." accepts: a further word character is accepted by both, and anything else ends "\w+".
    for (auto prefix : open_prefixes) {
        if (!target.starts_with(prefix))
            continue;
        std::string_view rest = target.substr(prefix.size());
        return rest.size() >= 2 && is_word_character(rest[0]) && is_any_character(rest[1]);
    }
    return false;
}

}  // namespace snibo
