#include "host/file_filter.h"

#include <cctype>

namespace snibo {

std::string file_filter_pattern(std::string_view extension)
{
    if (extension == "*")
        return "*";
    // The dialogs' patterns are case-sensitive; a filter for "mp4" must also show "CLIP.MP4".
    std::string pattern = "*.";
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

}  // namespace snibo
