#include "engine/frame_lines.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/line_splitter.h"

namespace snibo {

namespace {

// FFmpeg's AV_NOPTS_VALUE, printed where a packet has no time.
constexpr std::int64_t no_time = std::numeric_limits<std::int64_t>::min();

std::string_view trim(std::string_view text)
{
    constexpr std::string_view white_space = " \t\r\n";
    auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

// The whole of `text` as a whole number in `base`.
template <typename Number>
std::optional<Number> whole_number(std::string_view text, int base = 10)
{
    if (text.empty())
        return std::nullopt;
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits off the text before the next `separator`, leaving the rest in `text`.
std::string_view next_field(std::string_view& text, char separator)
{
    auto end = text.find(separator);
    auto field = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return trim(field);
}

// "N/D" with both numbers positive.
std::optional<TimeBase> time_base(std::string_view text)
{
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto numerator = whole_number<std::int64_t>(text.substr(0, slash));
    auto denominator = whole_number<std::int64_t>(text.substr(slash + 1));
    if (!numerator || !denominator || *numerator <= 0 || *denominator <= 0)
        return std::nullopt;
    return TimeBase{*numerator, *denominator};
}

// The text after `key` and any spaces, up to the next space or comma.
std::optional<std::string_view> value_after(std::string_view line, std::string_view key)
{
    auto at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto rest = line.substr(at + key.size());
    rest = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
    return rest.substr(0, rest.find_first_of(" ,"));
}

}  // namespace

std::optional<TimeBase> parse_framecrc_time_base(std::string_view line)
{
    if (!line.starts_with("#tb "))
        return std::nullopt;
    auto colon = line.find(": ");
    if (colon == std::string_view::npos)
        return std::nullopt;
    return time_base(trim(line.substr(colon + 2)));
}

std::optional<FramecrcPacket> parse_framecrc_packet(std::string_view line)
{
    if (line.starts_with('#'))
        return std::nullopt;
    // Stream index, decoding time, presentation time, duration, size, checksum, then the
    // optional flags and side data.
    auto stream = whole_number<int>(next_field(line, ','));
    auto dts = whole_number<std::int64_t>(next_field(line, ','));
    auto pts = whole_number<std::int64_t>(next_field(line, ','));
    auto duration = whole_number<std::int64_t>(next_field(line, ','));
    auto size = whole_number<std::int64_t>(next_field(line, ','));
    auto checksum = next_field(line, ',');
    if (!stream || !dts || !pts || !duration || !size || !checksum.starts_with("0x"))
        return std::nullopt;
    FramecrcPacket packet;
    if (*dts != no_time)
        packet.dts = *dts;
    if (*pts != no_time)
        packet.pts = *pts;
    auto flags = trim(next_field(line, ','));
    if (flags.starts_with("F=0x")) {
        auto value = whole_number<unsigned>(flags.substr(4), 16);
        if (!value)
            return std::nullopt;
        packet.flags = *value;
    }
    return packet;
}

std::optional<std::int64_t> parse_start_microseconds(std::string_view line)
{
    // Only the input's own line, where nothing but the level tag comes before: a metadata value
    // could quote anything.
    auto at = line.find("Duration: ");
    if (at == std::string_view::npos)
        return std::nullopt;
    auto before = trim(line.substr(0, at));
    if (!before.empty() && before != "[info]")
        return std::nullopt;
    auto text = value_after(line.substr(at), ", start: ");
    if (!text)
        return std::nullopt;
    // "-0.066667": FFmpeg prints whole seconds and exactly six digits of microseconds.
    bool negative = text->starts_with('-');
    auto digits = text->substr(negative ? 1 : 0);
    auto point = digits.find('.');
    if (point == std::string_view::npos || digits.size() - point - 1 != 6)
        return std::nullopt;
    auto seconds = whole_number<std::int64_t>(digits.substr(0, point));
    auto microseconds = whole_number<std::int64_t>(digits.substr(point + 1));
    if (!seconds || !microseconds || *seconds > std::numeric_limits<std::int64_t>::max() / 1'000'000 - 1)
        return std::nullopt;
    auto value = *seconds * 1'000'000 + *microseconds;
    return negative ? -value : value;
}

std::int64_t log_start_microseconds(std::string_view log)
{
    std::optional<std::int64_t> start;
    LineSplitter find([&](std::string_view line) {
        if (!start)
            start = parse_start_microseconds(line);
    });
    find.feed(log);
    find.finish();
    return start.value_or(0);
}

std::optional<TimeBase> parse_showinfo_time_base(std::string_view line)
{
    if (line.find("[Parsed_showinfo") == std::string_view::npos)
        return std::nullopt;
    auto text = value_after(line, "config in time_base:");
    return text ? time_base(*text) : std::nullopt;
}

std::optional<std::int64_t> parse_showinfo_pts(std::string_view line)
{
    if (line.find("[Parsed_showinfo") == std::string_view::npos || line.find("] n:") == std::string_view::npos)
        return std::nullopt;
    auto text = value_after(line, " pts:");
    return text ? whole_number<std::int64_t>(*text) : std::nullopt;
}

}  // namespace snibo
