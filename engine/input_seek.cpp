#include "engine/input_seek.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/packet_listing.h"
#include "engine/time_text.h"

namespace snibo {

namespace {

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
    auto around = list_packets_around(ffmpeg, input, *target, look_ahead);
    if (!around)
        return around.error();
    if (!around->key)
        return direct;
    return aim_at_key_frame(ffmpeg, input, around->listing, *around->key, *target).value_or(direct);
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
