// Which targets the page may hand to the desktop's default application.
#pragma once

#include <string_view>

namespace snibo {

// Whether the target matches ^((mailto:\w+)|(tel:\w+)|(https?://\w+)|(file:///\w+)).+ with \w
// the ASCII word characters: one of the prefixes, a word character, then at least one more
// character other than a line break.
bool open_target_allowed(std::string_view target);

}  // namespace snibo
