#include "engine/frame_times.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/export_paths.h"
#include "engine/export_run.h"
#include "engine/frame_lines.h"
#include "engine/line_splitter.h"

namespace snibo {

namespace {

// What the packet listing found: the shown packets' times in ticks, in decoding order.
struct PacketTimes {
    TimeBase time_base;
    // Each shown packet's time and whether it is a key frame.
    std::vector<std::pair<std::int64_t, bool>> ticks;
    // Some packet had no presentation time and stands in with its decoding time.
    bool decoding_times_used = false;
};

void take_packet_line(std::string_view line, PacketTimes& packets)
{
    if (auto time_base = parse_framecrc_time_base(line)) {
        packets.time_base = *time_base;
        return;
    }
    auto packet = parse_framecrc_packet(line);
    if (!packet || packet->discarded())
        return;
    if (packet->pts) {
        packets.ticks.emplace_back(*packet->pts, packet->key());
    } else if (packet->dts) {
        packets.ticks.emplace_back(*packet->dts, packet->key());
        packets.decoding_times_used = true;
    }
}

// An input without a video stream stops FFmpeg at the stream map; the user is told plainly.
Error listing_error(Error error)
{
    if (error.message.find("Stream map '0:v:0' matches no streams") != std::string::npos)
        return Error{"no video stream"};
    return error;
}

// The time FFmpeg's decoder gives the first frame, in seconds from the input's start.
Result<std::optional<double>> first_decoded_time(const FfmpegLocation& ffmpeg, const std::string& input)
{
    auto log = run_ffmpeg_reading_output(ffmpeg,
        {"-nostdin", "-copyts", "-i", ffmpeg_file_argument(input), "-map", "0:v:0", "-frames:v", "1", "-vf", "showinfo",
            "-f", "null", "-"},
        [](std::string_view) {});
    if (!log)
        return listing_error(log.error());
    std::optional<TimeBase> time_base;
    std::optional<std::int64_t> pts;
    LineSplitter lines([&](std::string_view line) {
        if (!time_base)
            time_base = parse_showinfo_time_base(line);
        if (!pts)
            pts = parse_showinfo_pts(line);
    });
    lines.feed(*log);
    lines.finish();
    if (!time_base || !pts)
        return std::optional<double>();
    return std::optional<double>(time_base->seconds(*pts) - static_cast<double>(log_start_microseconds(*log)) / 1e6);
}

}  // namespace

Result<FrameTimes> list_frame_times(const FfmpegLocation& ffmpeg, const std::string& input)
{
    if (auto source = check_source(input); !source)
        return source.error();

    // Copying the packets to FFmpeg's packet listing reads the file as fast as it can be read.
    // With "-copyts" the listed times are the source's own, which the decoder also gives its
    // frames; the start time comes from the log.
    PacketTimes packets;
    LineSplitter lines([&](std::string_view line) { take_packet_line(line, packets); });
    auto log = run_ffmpeg_reading_output(ffmpeg,
        {"-nostdin", "-copyts", "-i", ffmpeg_file_argument(input), "-map", "0:v:0", "-c", "copy",
            // Unflushed, the listing goes out in large writes instead of one for each packet,
            // which alone would double the time of a long video's listing.
            "-flush_packets", "0", "-f", "framecrc", "pipe:1"},
        [&](std::string_view bytes) { lines.feed(bytes); });
    lines.finish();
    if (!log)
        return listing_error(log.error());

    // Packets arrive in decoding order; frames are shown in order of their times.
    std::sort(packets.ticks.begin(), packets.ticks.end());
    auto start = static_cast<double>(log_start_microseconds(*log)) / 1e6;
    FrameTimes frames;
    auto& times = frames.times;
    times.reserve(packets.ticks.size());
    for (auto [ticks, key] : packets.ticks)
        times.push_back(packets.time_base.seconds(ticks) - start);

    // Without presentation times (MPEG-4 Part 2 with B-frames in AVI) the decoder stamps each
    // frame with a time of its own guessing, one frame later than the decoding times. Decoding
    // the first frame tells by how much; the rest follow in step.
    if (packets.decoding_times_used && !times.empty()) {
        auto first = first_decoded_time(ffmpeg, input);
        if (!first)
            return first.error();
        if (*first) {
            auto shift = **first - times.front();
            for (auto& time : times)
                time += shift;
        }
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (packets.ticks[i].second)
            frames.keys.push_back(times[i]);
    }
    return frames;
}

}  // namespace snibo
