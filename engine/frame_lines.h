// Reading what FFmpeg writes about a video's frames: the packet lines of its "framecrc" output,
// the input's start time from its log, and the frame lines of its "showinfo" filter. Pure: the
// lines come from the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace snibo {

// A stream's time base: one tick lasts numerator / denominator seconds.
struct TimeBase {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;

    double seconds(std::int64_t ticks) const
    {
        return static_cast<double>(ticks) * static_cast<double>(numerator) / static_cast<double>(denominator);
    }
};

// One packet line of "-f framecrc": "0,  -1024,  0,  512,  3105, 0xd8629bfa, F=0x0, S=1, ...".
struct FramecrcPacket {
    std::optional<std::int64_t> dts;  // absent when FFmpeg has none for the packet
    std::optional<std::int64_t> pts;
    // Packet flags; a line without "F=" is a plain key frame.
    unsigned flags = 1;

    bool key() const { return (flags & 0x1) != 0; }

    // A packet the demuxer marks to be dropped after decoding, such as the frames before the
    // start of an MP4 edit list: no frame of it is shown.
    bool discarded() const { return (flags & 0x4) != 0; }
};

// The time base line of "-f framecrc" for any stream: "#tb 0: 1/15360".
std::optional<TimeBase> parse_framecrc_time_base(std::string_view line);

// A packet line of "-f framecrc"; none for header lines and anything else.
std::optional<FramecrcPacket> parse_framecrc_packet(std::string_view line);

// The input's start time in microseconds from its log line
// "[info]   Duration: 00:00:03.00, start: 1.443444, bitrate: 295 kb/s"; none for other lines and
// for an input without a start time, which FFmpeg then counts from zero.
std::optional<std::int64_t> parse_start_microseconds(std::string_view line);

// The input's start time in microseconds from a whole log; 0 when it names none, for FFmpeg then
// counts "-ss" from zero.
std::int64_t log_start_microseconds(std::string_view log);

// The input time base of a showinfo filter:
// "[Parsed_showinfo_0 @ 0x55] [info] config in time_base: 1/15360, frame_rate: 30/1".
std::optional<TimeBase> parse_showinfo_time_base(std::string_view line);

// The presentation time in ticks of a frame line of a showinfo filter:
// "[Parsed_showinfo_0 @ 0x55] [info] n:   0 pts:  48000 pts_time:0.04 pos: ..."; none for
// other lines and for a frame without a time ("pts:NOPTS").
std::optional<std::int64_t> parse_showinfo_pts(std::string_view line);

}  // namespace snibo
