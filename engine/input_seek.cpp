#include "engine/input_seek.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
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
// Packets past the time still listed: a frame is decoded up to a few frames before it is shown.
constexpr std::int64_t look_ahead = 1'000'000;
// In a container without an index FFmpeg's command line seeks this much earlier than asked when
// a video stream has B-frames, so that the frames shown first are not decoded before the seek.
constexpr std::int64_t b_frame_allowance = 3 * 1'000'000 / 23;

// MPEG transport streams, plain, with a 4-byte time code before each packet, or with 16 bytes of
// error correction after it, known by the sync byte that starts every packet.
bool is_transport_stream(const std::string& path)
{
    std::array<unsigned char, 4 * 204 + 4> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    auto length = static_cast<std::size_t>(file.gcount());
    auto sync_bytes_every = [&](std::size_t first, std::size_t packet) {
        for (std::size_t at = first; at < first + 4 * packet; at += packet) {
            if (at >= length || head[at] != 0x47)
                return false;
        }
        return true;
    };
    return sync_bytes_every(0, 188) || sync_bytes_every(4, 192) || sync_bytes_every(0, 204);
}

// A video packet, its times in microseconds as the source has them.
struct Packet {
    std::int64_t dts;
    std::int64_t pts;
    bool key;
};

struct PacketListing {
    std::vector<Packet> packets;  // in decoding order
    std::int64_t start = 0;       // the input's start time, from which "-ss" counts
};

// The packets of the first video stream FFmpeg reads after seeking to `from` (from the beginning
// without it), for `length` or `count` packets, without decoding them.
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

// The key frame to decode from for the first frame shown at or after `time` (the source's own):
// the last one in decoding order that is shown no later than that frame.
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

bool lands_on(const FfmpegLocation& ffmpeg, const std::string& input, std::int64_t seek, const Packet& key)
{
    auto first = list_packets(ffmpeg, input, seek, std::nullopt, 1);
    return first && !first->packets.empty() && first->packets.front().dts == key.dts;
}

// Aims FFmpeg's seek at the key frame `key` of `listing`, and skips what it decodes before `time`.
std::optional<InputSeek> aim_at_key_frame(const FfmpegLocation& ffmpeg, const std::string& input,
    const PacketListing& listing, std::size_t key, std::int64_t time)
{
    // The seek lands on the last packet decoded at or before the time it aims at: aim between the
    // key frame and the packet after it.
    const auto& packets = listing.packets;
    auto gap = key + 1 < packets.size() ? packets[key + 1].dts - packets[key].dts : 2;
    auto aim = packets[key].dts - listing.start + std::max<std::int64_t>(gap / 2, 1);
    bool reordered = std::any_of(packets.begin(), packets.end(), [](const Packet& p) { return p.pts != p.dts; });
    for (auto seek : {aim + (reordered ? b_frame_allowance : 0), aim + (reordered ? 0 : b_frame_allowance)}) {
        if (!lands_on(ffmpeg, input, seek, packets[key]))
            continue;
        // FFmpeg drops what is shown before the seek's time; shifting the input's times by the
        // difference keeps every frame from the key frame on, and the output's seek then drops
        // those before `time`.
        auto key_time = packets[key].dts - listing.start - 1'000;
        return InputSeek{time_text(seek), time_text(seek - key_time), time_text(time - key_time)};
    }
    return std::nullopt;
}

}  // namespace

Result<InputSeek> plan_input_seek(const FfmpegLocation& ffmpeg, const std::string& input, const std::string& time)
{
    auto direct = InputSeek::direct(time);
    auto target = parse_time_text(time);
    if (!target || *target <= 0 || !is_transport_stream(input))
        return direct;
    for (auto window = first_window;; window *= 2) {
        auto from = std::max<std::int64_t>(0, *target - window);
        auto listing = list_packets(
            ffmpeg, input, from > 0 ? std::optional(from) : std::nullopt, *target - from + look_ahead, std::nullopt);
        if (!listing)
            return listing.error();
        if (auto key = key_frame_before(listing->packets, listing->start + *target))
            return aim_at_key_frame(ffmpeg, input, *listing, *key, *target).value_or(direct);
        if (from == 0)
            return direct;
    }
}

void append_seek_before_input(std::vector<std::string>& args, const InputSeek& seek)
{
    if (!seek.offset.empty())
        args.insert(args.end(), {"-itsoffset", seek.offset});
    args.insert(args.end(), {"-ss", seek.time});
}

void append_seek_after_input(std::vector<std::string>& args, const InputSeek& seek)
{
    if (!seek.skip.empty())
        args.insert(args.end(), {"-ss", seek.skip});
}

}  // namespace snibo
