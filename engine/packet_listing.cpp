#include "engine/packet_listing.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/export_paths.h"
#include "engine/export_run.h"
#include "engine/frame_lines.h"
#include "engine/line_splitter.h"
#include "engine/time_text.h"

namespace snibo {

namespace {

// How far before the time the key frame is first looked for; doubled until one is found.
constexpr std::int64_t first_window = 5'000'000;

}  // namespace

Result<PacketListing> list_packets(const FfmpegLocation& ffmpeg, const std::string& input,
    std::optional<std::int64_t> from, std::optional<std::int64_t> length, std::optional<int> count)
{
    std::vector<std::string> args{"-nostdin", "-copyts"};
    if (from)
        args.insert(args.end(), {"-ss", time_text(*from)});
    if (length)
        args.insert(args.end(), {"-t", time_text(*length)});
    // Every packet from where the seek landed, not only from the first key frame on.
    args.insert(args.end(), {"-i", ffmpeg_file_argument(input), "-map", "0:v:0", "-c", "copy", "-copyinkf"});
    if (count)
        args.insert(args.end(), {"-frames:v", std::to_string(*count)});
    args.insert(args.end(), {"-f", "framecrc", "pipe:1"});

    PacketListing listing;
    TimeBase time_base;
    auto microseconds = [&](std::int64_t ticks) { return std::llround(time_base.seconds(ticks) * 1e6); };
    LineSplitter lines([&](std::string_view line) {
        if (auto base = parse_framecrc_time_base(line)) {
            time_base = *base;
            return;
        }
        auto packet = parse_framecrc_packet(line);
        if (packet && packet->dts && packet->pts && !packet->discarded())
            listing.packets.push_back({microseconds(*packet->dts), microseconds(*packet->pts), packet->key()});
    });
    auto log = run_ffmpeg_reading_output(ffmpeg, std::move(args), [&](std::string_view bytes) { lines.feed(bytes); });
    lines.finish();
    if (!log)
        return log.error();
    listing.start = log_start_microseconds(*log);
    return listing;
}

std::optional<std::size_t> key_frame_before(const std::vector<Packet>& packets, std::int64_t time)
{
    std::optional<std::int64_t> shown;
    for (const auto& packet : packets) {
        if (packet.pts >= time && (!shown || packet.pts < *shown))
            shown = packet.pts;
    }
    auto limit = shown.value_or(time);
    std::optional<std::size_t> key;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].key && packets[i].pts <= limit)
            key = i;
    }
    return key;
}

Result<KeyFrameListing> list_packets_around(
    const FfmpegLocation& ffmpeg, const std::string& input, std::int64_t time, std::int64_t look_ahead)
{
    for (auto window = first_window;; window *= 2) {
        auto from = std::max<std::int64_t>(0, time - window);
        auto listing = list_packets(
            ffmpeg, input, from > 0 ? std::optional(from) : std::nullopt, time - from + look_ahead, std::nullopt);
        if (!listing)
            return listing.error();
        auto key = key_frame_before(listing->packets, listing->start + time);
        if (key || from == 0)
            return KeyFrameListing{std::move(*listing), key};
    }
}

}  // namespace snibo
