// A section of a video, optionally cropped, with or without sound, written to a new video file.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"
#include "engine/still_export.h"

namespace snibo {

enum class Audio { Drop, Keep };

struct ClipRequest {
    std::string input;
    std::string output;
    std::string start;     // time text, passed unchanged
    std::string duration;  // time text, passed unchanged
    Audio audio = Audio::Keep;
    CropTexts crop;
};

// FFmpeg's arguments for the clip, without the leading "-loglevel", "level+info".
std::vector<std::string> clip_args(const ClipRequest& request, const InputSeek& seek);

Status vid_to_clip(const FfmpegLocation& ffmpeg, const ClipRequest& request);

}  // namespace snibo
