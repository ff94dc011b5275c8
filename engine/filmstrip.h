// The small pictures along the editor's timeline: frames of a video at a few chosen times,
// decoded in one FFmpeg run and written as small JPEGs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/input_seek.h"
#include "engine/result.h"

namespace snibo {

// Each picture opens its own decoder inside the one run, so a run is kept to a few pictures to
// bound its memory: each holds the video's index and a decoder, some 35 MB for a 2-hour 720p video.
constexpr int most_filmstrip_pictures = 8;
constexpr int largest_filmstrip_height = 512;

struct FilmstripRequest {
    std::string input;
    // Time texts as a still export takes them: the picture at each is the first frame at or after it.
    std::vector<std::string> times;
    int height = 0;  // 1 to largest_filmstrip_height pixels; the width follows the display shape
};

// FFmpeg's arguments, without the leading "-loglevel", "level+info": the input once per time,
// each sought as its seek says (one per time, as a still export seeks), and one output file per
// input, "N.jpg" in `folder` counting from 0.
std::vector<std::string> filmstrip_args(
    const FilmstripRequest& request, const std::vector<InputSeek>& seeks, const std::string& folder);

// Fails for a request of no times or too many, or a height out of range.
Status check_filmstrip_request(const FilmstripRequest& request);

// The JPEG bytes of the picture at each time, in the request's order; none for a time past the
// video's last frame.
Result<std::vector<std::optional<std::string>>> filmstrip_pictures(
    const FfmpegLocation& ffmpeg, const FilmstripRequest& request);

}  // namespace snibo
