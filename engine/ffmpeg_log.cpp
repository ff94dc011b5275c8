#include "engine/ffmpeg_log.h"

#include <array>

#include "engine/time_text.h"
#include "engine/utf8.h"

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

std::optional<std::int64_t> status_line_time(std::string_view line)
{
    // The tag alone comes before the status line's first field.
    line = trim(line);
    if (line.starts_with("[info]"))
        line = trim(line.substr(std::string_view("[info]").size()));
    if (!line.starts_with("frame=") && !line.starts_with("size="))
        return std::nullopt;
    auto at = line.find(" time=");
    if (at == std::string_view::npos)
        return std::nullopt;
    auto text = line.substr(at + std::string_view(" time=").size());
    text = text.substr(0, text.find(' '));
    // "HH:MM:SS.cc"; FFmpeg writes a time before the output's start with a minus sign.
    if (text.starts_with('-'))
        return 0;
    return parse_time_text(text);
}

void FfmpegLogReader::take_line(std::string_view line)
{
    if (auto time = status_line_time(line)) {
        m_written_time = *time;
        return;
    }
    auto text = valid_utf8(trim(line));
    switch (log_level(text)) {
    case LogLevel::Error:
        if (!is_hardware_probe_line(text))
            m_error_lines.push_back(std::move(text));
        break;
    case LogLevel::Fatal:
        m_fatal_lines.push_back(std::move(text));
        break;
    default:
        break;
    }
}

void FfmpegLogReader::feed(std::string_view bytes)
{
    // Line breaks are single bytes that never occur inside a multi-byte character, so lines can
    // be cut before their bytes are decoded.
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (!is_line_break(bytes[at]))
            continue;
        if (m_pending.empty()) {
            take_line(bytes.substr(line_start, at - line_start));
        } else {
            m_pending.append(bytes.substr(line_start, at - line_start));
            take_line(m_pending);
            m_pending.clear();
        }
        line_start = at + 1;
    }
    m_pending.append(bytes.substr(line_start));
}

void FfmpegLogReader::finish()
{
    take_line(m_pending);
    m_pending.clear();
}

std::vector<std::string> ffmpeg_error_lines(std::string_view standard_error)
{
    FfmpegLogReader reader;
    reader.feed(standard_error);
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
