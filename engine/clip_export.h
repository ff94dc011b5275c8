// A section of a video, optionally cropped, with or without sound, written to a new video file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/export_run.h"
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

// Follows a clip export: seconds of the clip written, of its seconds in all; never decreasing,
// never above the total.
using ClipProgress = std::function<void(double done, double total)>;

// The control of a clip's run of `total` microseconds: stopped by `cancel`, its progress handed
// to `on_progress`, never decreasing and never above the total (none without a total).
RunControl clip_run_control(
    const std::atomic<bool>* cancel, std::optional<std::int64_t> total, const ClipProgress& on_progress);

// Writes the clip, cancelled and kept whole as vid_to_img is. An image sequence is written in
// place; a failed or cancelled one leaves none of the files it wrote. `on_progress` hears how far
// FFmpeg has come whenever it says.
Status vid_to_clip(const FfmpegLocation& ffmpeg, const ClipRequest& request, const std::atomic<bool>* cancel = nullptr,
    const ClipProgress& on_progress = {});

}  // namespace snibo
