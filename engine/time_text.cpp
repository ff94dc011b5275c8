#include "engine/time_text.h"

#include <array>
#include <limits>
#include <utility>

namespace snibo {

namespace {

constexpr std::int64_t most_microseconds = std::numeric_limits<std::int64_t>::max() / 2;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leading digits of `text` as a number, taken off it; none without a digit or when too large.
std::optional<std::int64_t> take_number(std::string_view& text)
{
    std::size_t length = 0;
    std::int64_t value = 0;
    for (; length < text.size() && is_digit(text[length]); ++length) {
        if (value > (most_microseconds - 9) / 10)
            return std::nullopt;
        value = value * 10 + (text[length] - '0');
    }
    if (length == 0)
        return std::nullopt;
    text.remove_prefix(length);
    return value;
}

// Microseconds of a fraction's digits after the point, taken off `text`.
std::int64_t take_fraction(std::string_view& text)
{
    std::int64_t microseconds = 0;
    std::int64_t scale = 100'000;
    while (!text.empty() && is_digit(text.front())) {
        microseconds += (text.front() - '0') * scale;
        scale /= 10;
        text.remove_prefix(1);
    }
    return microseconds;
}

std::optional<std::int64_t> times(std::int64_t value, std::int64_t factor)
{
    if (value > most_microseconds / factor)
        return std::nullopt;
    return value * factor;
}

// "[HH:]MM:SS[.m...]", the sign already taken off.
std::optional<std::int64_t> clock_time(std::string_view text)
{
    std::array<std::int64_t, 3> parts{};
    std::size_t count = 0;
    while (true) {
        auto part = take_number(text);
        if (!part || count == parts.size())
            return std::nullopt;
        parts[count++] = *part;
        if (text.empty() || text.front() != ':')
            break;
        text.remove_prefix(1);
    }
    if (count < 2)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        fraction = take_fraction(text);
    }
    if (!text.empty())
        return std::nullopt;
    auto [hours, minutes, seconds] = count == 3 ? parts : std::array<std::int64_t, 3>{0, parts[0], parts[1]};
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    auto whole = times(hours, 3600);
    if (!whole)
        return std::nullopt;
    auto scaled = times(*whole + minutes * 60 + seconds, 1'000'000);
    if (!scaled)
        return std::nullopt;
    return *scaled + fraction;
}

// "S+[.m...][s|ms|us]", the sign already taken off.
std::optional<std::int64_t> counted_time(std::string_view text)
{
    auto whole = take_number(text);
    if (!whole)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        fraction = take_fraction(text);
    }
    static constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> units{{
        {"", 1'000'000},
        {"s", 1'000'000},
        {"ms", 1'000},
        {"us", 1},
    }};
    for (const auto& [unit, factor] : units) {
        if (text != unit)
            continue;
        auto scaled = times(*whole, factor);
        if (!scaled)
            return std::nullopt;
        return *scaled + fraction * factor / 1'000'000;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> parse_time_text(std::string_view text)
{
    bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    auto value = text.find(':') != std::string_view::npos ? clock_time(text) : counted_time(text);
    if (value && negative)
        *value = -*value;
    return value;
}

std::string time_text(std::int64_t microseconds) { return std::to_string(microseconds) + "us"; }

}  // namespace snibo
