/*
 * Turns an optional Range header and a file size into the status, offset, length and Content-Range
 * text of a response. resolve_range cuts the header down to its first range, splits that at the
 * dash and checks each side with parse_position. What passes goes to partial, and what does not
 * goes to unsatisfiable.
 */
#include "host/media_range.h"

#include <algorithm>
#include <charconv>

namespace snibo {

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Only decimal digits, at least one, without overflow.
std::optional<std::uint64_t> parse_position(std::string_view text)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12x". For an unsigned value from_chars
    // takes no sign or leading space either.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

MediaRange unsatisfiable(std::uint64_t file_size) { return {416, 0, 0, "bytes */" + std::to_string(file_size)}; }

MediaRange partial(std::uint64_t first, std::uint64_t last, std::uint64_t file_size)
{
    // Both ends are inclusive, hence the 1: bytes 0 to 0 are one byte.
    return {206, first, last - first + 1,
        "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(file_size)};
}

}  // namespace

MediaRange resolve_range(std::optional<std::string_view> range_header, std::uint64_t file_size)
{
    if (!range_header)
        return {200, 0, file_size, {}};

    std::string_view ranges_text = trim(*range_header);
    constexpr std::string_view unit = "bytes=";
    if (!ranges_text.starts_with(unit))
        return unsatisfiable(file_size);
    ranges_text.remove_prefix(unit.size());
    // Without a comma find gives npos, and substr then keeps the whole text.
    ranges_text = trim(ranges_text.substr(0, ranges_text.find(',')));

    auto dash = ranges_text.find('-');
    if (dash == std::string_view::npos)
        return unsatisfiable(file_size);
    std::string_view first_text = ranges_text.substr(0, dash);
    std::string_view last_text = ranges_text.substr(dash + 1);

    if (first_text.empty()) {
        auto suffix = parse_position(last_text);
        if (!suffix || *suffix == 0 || file_size == 0)
            return unsatisfiable(file_size);
        // With 1000 bytes, "-200" gives offset 800 and "bytes 800-999/1000"; "-5000" is cut to
        // 1000 and gives the whole file, still as 206.
        std::uint64_t length = std::min(*suffix, file_size);
        return partial(file_size - length, file_size - 1, file_size);
    }

    auto first = parse_position(first_text);
    // This also refuses every range on an empty file, so file_size - 1 below cannot wrap around.
    if (!first || *first >= file_size)
        return unsatisfiable(file_size);
    if (last_text.empty())
        return partial(*first, file_size - 1, file_size);
    auto last = parse_position(last_text);
    if (!last || *last < *first)
        return unsatisfiable(file_size);
    // With 1000 bytes, "900-2000" ends at 999 and has length 100.
    return partial(*first, std::min(*last, file_size - 1), file_size);
}

}  // namespace snibo
