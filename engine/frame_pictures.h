// A few consecutive frames of a video as FFmpeg decodes them, scaled and encoded as JPEG, for
// showing over the player's picture exactly what an export would take.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/input_seek.h"
#include "engine/result.h"

namespace snibo {

constexpr int most_frame_pictures = 120;
constexpr int largest_picture_side = 8192;

struct FramePicturesRequest {
    std::string input;
    std::string time;  // time text, passed to FFmpeg unchanged, as a still export takes it
    int count = 1;     // 1 to most_frame_pictures
    int width = 0;     // 1 to largest_picture_side pixels
    int height = 0;    // 1 to largest_picture_side pixels
};

// FFmpeg's arguments, without the leading "-loglevel", "level+info": the still export's input
// side for `seek`, then `count` frames scaled to exactly width by height, written as numbered JPEG files
// into `folder`.
std::vector<std::string> frame_pictures_args(
    const FramePicturesRequest& request, const InputSeek& seek, const std::string& folder);

// The JPEG files' bytes of `count` frames from the first frame at or after `time` on, the frame
// a still export at that time takes: fewer near the end of the video, none past it.
Result<std::vector<std::string>> frame_pictures(const FfmpegLocation& ffmpeg, const FramePicturesRequest& request);

}  // namespace snibo
