#include "engine/utf8.h"

#include <cstddef>

namespace snibo {

namespace {

// The length of the valid character at the start of `text`, or, when there is none, the negated
// length of the maximal part of one that can be read before it fails (at least one byte). Strict
// UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::ptrdiff_t character_length(std::string_view text)
{
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            second_low = 0xA0;  // overlong below U+0800
        if (lead == 0xED)
            second_high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            second_low = 0x90;  // overlong below U+10000
        if (lead == 0xF4)
            second_high = 0x8F;  // above U+10FFFF
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size())
            return -static_cast<std::ptrdiff_t>(i);
        auto byte = static_cast<unsigned char>(text[i]);
        auto low = i == 1 ? second_low : static_cast<unsigned char>(0x80);
        auto high = i == 1 ? second_high : static_cast<unsigned char>(0xBF);
        if (byte < low || byte > high)
            return -static_cast<std::ptrdiff_t>(i);
    }
    return static_cast<std::ptrdiff_t>(length);
}

}  // namespace

bool is_valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        auto length = character_length(text);
        if (length < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

std::string valid_utf8(std::string_view text)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        auto length = character_length(text);
        if (length > 0)
            valid.append(text.substr(0, static_cast<std::size_t>(length)));
        else
            valid.append(replacement);
        text.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
    }
    return valid;
}

}  // namespace snibo
