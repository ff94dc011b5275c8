// The presentation times of a video's frames, as FFmpeg's decoder gives them, from its packets.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

struct FrameTimes {
    // Seconds, ascending, one for each frame the first video stream shows, measured from the
    // input's start time: the time from which a still export's "-ss" counts. Frame i is thus the
    // first frame at or after any time in (t[i-1], t[i]].
    std::vector<double> times;
    // The times of the key frames among them, where a copied clip can start.
    std::vector<double> keys;
};

// Reads the packets without decoding them; fails with "no video stream" for an input without one
// and with FFmpeg's judged error lines otherwise.
Result<FrameTimes> list_frame_times(const FfmpegLocation& ffmpeg, const std::string& input);

}  // namespace snibo
