#include "host/base64.h"

#include <cstdint>

namespace snibo {

std::string base64_encode(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    // Three bytes make four characters of six bits each.
    for (; at + 3 <= bytes.size(); at += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16 |
            static_cast<std::uint8_t>(bytes[at + 1]) << 8 | static_cast<std::uint8_t>(bytes[at + 2]);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += alphabet[group >> 6 & 63];
        text += alphabet[group & 63];
    }
    // One or two bytes left over make two or three characters, padded to four with "=".
    auto left = bytes.size() - at;
    if (left > 0) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
        if (left == 2)
            group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += left == 2 ? alphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

}  // namespace snibo
