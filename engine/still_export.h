// One frame of a video, at a time and optionally cropped, written to an image file.
#pragma once

#include <string>
#include <vector>

#include "engine/crop.h"
#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

struct StillRequest {
    std::string input;
    std::string output;
    std::string time;  // time text, passed to FFmpeg unchanged
    CropTexts crop;
};

// FFmpeg's arguments for the still, without the leading "-loglevel", "level+info".
std::vector<std::string> still_args(const StillRequest& request);

Status vid_to_img(const FfmpegLocation& ffmpeg, const StillRequest& request);

}  // namespace snibo
