#include "engine/utf8.h"

namespace snibo {

namespace {

struct Decoded {
    std::optional<Utf8Character> character;
    std::size_t length;  // of the character, or of the maximal part of one read before it failed
};

Decoded decode(std::string_view text)
{
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {Utf8Character{lead, 1}, 1};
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
        return {std::nullopt, 1};
    }
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size())
            return {std::nullopt, i};
        auto byte = static_cast<unsigned char>(text[i]);
        auto low = i == 1 ? second_low : static_cast<unsigned char>(0x80);
        auto high = i == 1 ? second_high : static_cast<unsigned char>(0xBF);
        if (byte < low || byte > high)
            return {std::nullopt, i};
        code_point = code_point << 6 | (byte & 0x3F);
    }
    return {Utf8Character{code_point, length}, length};
}

}  // namespace

std::optional<Utf8Character> first_character(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return decode(text).character;
}

bool is_valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        auto decoded = decode(text);
        if (!decoded.character)
            return false;
        text.remove_prefix(decoded.length);
    }
    return true;
}

std::string valid_utf8(std::string_view text)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        auto decoded = decode(text);
        valid.append(decoded.character ? text.substr(0, decoded.length) : replacement);
        text.remove_prefix(decoded.length);
    }
    return valid;
}

}  // namespace snibo
