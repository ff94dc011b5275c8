#include "engine/ffmpeg_log.h"

#include <array>

namespace snibo {

namespace {

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text)
{
    constexpr std::string_view white_space = " \t\v\f\r\n";
    auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(white_space);
    return text.substr(first, last - first + 1);
}

enum class Utf8 { Valid, Truncated, Invalid };

struct Utf8Scan {
    Utf8 result;
    std::size_t valid_length;  // bytes that are whole, valid characters
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. A text that ends inside
// a character whose bytes are valid so far is Truncated: its rest may come with the next read.
Utf8Scan scan_utf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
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
            return {Utf8::Invalid, at};
        }
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i == text.size())
                return {Utf8::Truncated, at};
            auto byte = static_cast<unsigned char>(text[at + i]);
            auto low = i == 1 ? second_low : static_cast<unsigned char>(0x80);
            auto high = i == 1 ? second_high : static_cast<unsigned char>(0xBF);
            if (byte < low || byte > high)
                return {Utf8::Invalid, at};
        }
        at += length;
    }
    return {Utf8::Valid, at};
}

}  // namespace

LogLevel log_level(std::string_view line)
{
    static constexpr std::array<std::pair<std::string_view, LogLevel>, 4> tags{{
        {"[info]", LogLevel::Info},
        {"[warning]", LogLevel::Warning},
        {"[error]", LogLevel::Error},
        {"[fatal]", LogLevel::Fatal},
    }};
    for (const auto& [tag, level] : tags) {
        if (line.find(tag) != std::string_view::npos)
            return level;
    }
    return LogLevel::None;
}

bool is_hardware_probe_line(std::string_view line)
{
    auto message = line.substr(line.find("[error]") + std::string_view("[error]").size());
    return line.starts_with("[AVHWDeviceContext @") || trim(message).starts_with("Device creation failed:");
}

void FfmpegLogReader::take_line(std::string_view line)
{
    line = trim(line);
    if (log_level(line) == LogLevel::Error && !is_hardware_probe_line(line))
        m_error_lines.emplace_back(line);
}

bool FfmpegLogReader::feed(std::string_view bytes)
{
    if (m_stopped)
        return false;
    m_pending.append(bytes);
    auto scan = scan_utf8(std::string_view(m_pending).substr(m_checked));
    m_checked += scan.valid_length;

    // Line breaks are single bytes that never occur inside a multi-byte character, so every
    // break within the checked bytes ends a line of whole characters.
    std::string_view checked(m_pending.data(), m_checked);
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < checked.size(); ++at) {
        if (is_line_break(checked[at])) {
            take_line(checked.substr(line_start, at - line_start));
            line_start = at + 1;
        }
    }

    if (scan.result == Utf8::Invalid) {
        m_stopped = true;
        m_pending.clear();
        m_checked = 0;
        return false;
    }
    m_pending.erase(0, line_start);
    m_checked -= line_start;
    return true;
}

void FfmpegLogReader::finish()
{
    // Bytes left unchecked here are a character cut short by the end of the stream.
    if (!m_stopped && m_checked == m_pending.size())
        take_line(m_pending);
    m_stopped = true;
    m_pending.clear();
    m_checked = 0;
}

std::vector<std::string> ffmpeg_error_lines(std::string_view standard_error)
{
    FfmpegLogReader reader;
    if (reader.feed(standard_error))
        reader.finish();
    return reader.error_lines();
}

std::string join_messages(const std::vector<std::string>& messages)
{
    std::string joined;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0)
            joined += "; ";
        joined += messages[i];
    }
    return joined;
}

}  // namespace snibo
