// Checking, reading and repairing UTF-8 text that came from outside: file names, targets to
// open, FFmpeg's log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace snibo {

struct Utf8Character {
    char32_t code_point;
    std::size_t length;  // bytes of its UTF-8 form
};

// The character that the text starts with, or nothing when it does not start with a whole, valid
// one. Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<Utf8Character> first_character(std::string_view text);

// Whether the whole text is strict UTF-8.
bool is_valid_utf8(std::string_view text);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD, one for each maximal
// part of a character that could not be completed.
std::string valid_utf8(std::string_view text);

}  // namespace snibo
