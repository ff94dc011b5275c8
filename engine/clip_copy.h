// A section of a video written to a new file by copying its streams: no decoding, no encoding,
// nothing lost, and no crop. A copy can only begin on a key frame, so the clip starts at the last
// key frame at or before the section's start.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/clip_export.h"
#include "engine/ffmpeg_tool.h"
#include "engine/packet_listing.h"
#include "engine/result.h"

namespace snibo {

struct ClipCopyRequest {
    std::string input;
    std::string output;
    std::string start;     // time text
    std::string duration;  // time text
    Audio audio = Audio::Keep;
};

// Where the copy reads, as time texts counted from the input's start as "-ss" counts them.
struct CopyCut {
    std::string start;   // the key frame the clip begins with
    std::string length;  // how long it reads from there; to the end when empty
};

// The time to stop reading at, counted as the packets are, so that every frame shown before `end`
// (the source's own time) is copied and the frames copied are shown one after another, none
// missing before the last: a cut in decoding order right after a B-frame group. None when the
// listing ends before such a cut.
std::optional<std::int64_t> copy_stop(const std::vector<Packet>& packets, std::size_t key, std::int64_t end);

// FFmpeg's arguments for the copy, without the leading "-loglevel", "level+info".
std::vector<std::string> clip_copy_args(const ClipCopyRequest& request, const CopyCut& cut);

// Finds the cut from the video's packets and writes the clip, kept whole, cancelled and followed
// as vid_to_clip is. Its timestamps start at 0.
Status vid_to_clip_copy(const FfmpegLocation& ffmpeg, const ClipCopyRequest& request,
    const std::atomic<bool>* cancel = nullptr, const ClipProgress& on_progress = {});

}  // namespace snibo
