// A video's packets as FFmpeg's packet listing gives them, read without decoding: their times and
// which are key frames, for planning seeks and cuts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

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
    std::optional<std::int64_t> from, std::optional<std::int64_t> length, std::optional<int> count);

// The key frame to decode from for the first frame shown at or after `time` (the source's own):
// the last one in decoding order that is shown no later than that frame.
std::optional<std::size_t> key_frame_before(const std::vector<Packet>& packets, std::int64_t time);

// The packets from a key frame before `time` (counted from the input's start, as "-ss" counts)
// to `look_ahead` past it, with the index of the key frame from which the first frame shown at or
// after `time` is decoded; none when no key frame comes before it.
struct KeyFrameListing {
    PacketListing listing;
    std::optional<std::size_t> key;
};
Result<KeyFrameListing> list_packets_around(
    const FfmpegLocation& ffmpeg, const std::string& input, std::int64_t time, std::int64_t look_ahead);

}  // namespace snibo
