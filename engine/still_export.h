// One frame of a video, at a time and optionally cropped, written to an image file.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/crop.h"
#include "engine/ffmpeg_tool.h"
#include "engine/input_seek.h"
#include "engine/result.h"

namespace snibo {

struct StillRequest {
    std::string input;
    std::string output;
    std::string time;  // time text, passed to FFmpeg unchanged
    CropTexts crop;
};

// The input side of every run that shows one frame or a few: FFmpeg seeks as `seek` says and
// gives the first frame at or after its time, measured from the input's start time, first. The
// still and the pictures shown while paused share them, so that both pick the same frame.
std::vector<std::string> frame_input_args(const std::string& input, const InputSeek& seek);

// FFmpeg's arguments for the still, without the leading "-loglevel", "level+info".
std::vector<std::string> still_args(const StillRequest& request, const InputSeek& seek);

// Writes the still. Once `cancel` is set, FFmpeg is stopped and the run fails with "export
// cancelled"; a failed or cancelled run leaves nothing at the output path, and what was there
// before is replaced only by a whole new file.
Status vid_to_img(const FfmpegLocation& ffmpeg, const StillRequest& request, const std::atomic<bool>* cancel = nullptr);

}  // namespace snibo
