// Where FFmpeg starts reading a video so that the first frame it gives is the first one at or
// after a time.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

struct InputSeek {
    std::string time;    // "-ss" before the input
    std::string offset;  // "-itsoffset" before the input; none when empty
    std::string skip;    // "-ss" after the input; none when empty

    // A seek that FFmpeg makes exact by itself.
    static InputSeek direct(std::string time) { return {std::move(time), {}, {}}; }
};

// In most containers FFmpeg's seek lands on the key frame before `time`, decodes from there and
// gives the first frame at or after it: `time` goes before the input unchanged. An MPEG transport
// stream has no index; there the seek lands on any packet near the time, and decoding from it
// gives broken or late frames. For those the key frame is found among the packets, the
// seek aimed at it, and the frames before `time` skipped after decoding. A time FFmpeg would not
// take is handed on unchanged, for FFmpeg to refuse.
Result<InputSeek> plan_input_seek(const FfmpegLocation& ffmpeg, const std::string& input, const std::string& time);

// The arguments of `seek` that come before "-i", and those that come after the input's name.
void append_seek_before_input(std::vector<std::string>& args, const InputSeek& seek);
void append_seek_after_input(std::vector<std::string>& args, const InputSeek& seek);

}  // namespace snibo
