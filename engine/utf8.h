// Checking and repairing UTF-8 text that came from outside: file names, FFmpeg's log.
#pragma once

#include <string>
#include <string_view>

namespace snibo {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut characters.
bool is_valid_utf8(std::string_view text);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD, one for each maximal
// part of a character that could not be completed.
std::string valid_utf8(std::string_view text);

}  // namespace snibo
