// The loudness of a video's sound over its length, for drawing its waveform: the peak of each of
// a number of equal columns, from one pass of FFmpeg over the sound.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

constexpr int most_waveform_columns = 16384;

// The peaks of the first audio stream, mixed to one channel, as fractions of full scale (0 to 1),
// one for each of `columns` (1 to most_waveform_columns) equal parts of the sound; none for an
// input without sound.
Result<std::vector<double>> waveform_peaks(const FfmpegLocation& ffmpeg, const std::string& input, int columns);

// The peaks of `columns` equal parts of `peaks` (a column holding none peaks at 0).
std::vector<double> column_peaks(const std::vector<double>& peaks, int columns);

}  // namespace snibo
