// Which targets the page may hand to the desktop's default application.
#pragma once

#include <string_view>

namespace snibo {

// Whether the whole target matches ^((mailto:\w+)|(tel:\w+)|(https?://\w+)|(file:///\w+)).+ with
// \w a word character (an ASCII letter, digit or underscore, or a letter or digit of any other
// script) and "." any character but a line break: one of the prefixes, a word character, then
// at least one more character, and no line break anywhere.
bool open_target_allowed(std::string_view target);

}  // namespace snibo
