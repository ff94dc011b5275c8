// Reading FFmpeg's standard error as written with "-loglevel level+info": every message carries
// its level as a tag such as "[error]". Pure: the bytes come from the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snibo {

enum class LogLevel { None, Info, Warning, Error, Fatal };

// The first of the tags "[info]", "[warning]", "[error]", "[fatal]" that the line contains, tried
// in that order: a line quoting both "[warning]" and "[error]" is a warning.
LogLevel log_level(std::string_view line);

// Whether an error line only reports that "-hwaccel auto" found no usable decoding device, such
// as "[AVHWDeviceContext @ 0x...] [error] Cannot load libcuda.so.1" or "[error] Device creation
// failed: -1.". FFmpeg then decodes in software and the export succeeds, so such lines are not
// the run's failure; without this, every export on a machine without that hardware would fail.
bool is_hardware_probe_line(std::string_view line);

// The output time in microseconds of one of FFmpeg's status lines, "[info] frame=  151 fps=0.0
// q=-1.0 size=  71kB time=00:00:06.03 bitrate= 96.2kbits/s speed=13.8x": how far the run has
// written. None for any other line and for a status line without a time ("time=N/A").
std::optional<std::int64_t> status_line_time(std::string_view line);

// Collects the error and fatal lines of one run from standard error as it arrives, in pieces of
// any size. Lines end at every carriage return (FFmpeg's progress line rewrites itself with them)
// and every line feed; they are kept whole, tag included, trimmed of surrounding white space.
// Bytes that are not UTF-8 text are replaced with U+FFFD, so one undecodable file name in the log
// never hides the error lines after it. Hardware probe lines are left out. The time of the latest
// status line is kept too.
class FfmpegLogReader {
public:
    // Takes the next bytes.
    void feed(std::string_view bytes);

    // Standard error has ended: a last line without a line break counts too.
    void finish();

    const std::vector<std::string>& error_lines() const { return m_error_lines; }
    const std::vector<std::string>& fatal_lines() const { return m_fatal_lines; }
    std::optional<std::int64_t> written_time() const { return m_written_time; }

private:
    void take_line(std::string_view line);

    std::string m_pending;  // the line that has not ended yet
    std::vector<std::string> m_error_lines;
    std::vector<std::string> m_fatal_lines;
    std::optional<std::int64_t> m_written_time;
};

// The error lines of a complete standard error text.
std::vector<std::string> ffmpeg_error_lines(std::string_view standard_error);

// The messages as one text: "A; B".
std::string join_messages(const std::vector<std::string>& messages);

}  // namespace snibo
