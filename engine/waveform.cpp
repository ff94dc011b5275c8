#include "engine/waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/export_paths.h"
#include "engine/export_run.h"

namespace snibo {

namespace {

// Samples a second FFmpeg hands over, and how many of them are kept as one peak (a hundredth of a
// second): two hours of sound then take a few megabytes, and a column is never finer than that.
constexpr int sample_rate = 2000;
constexpr int samples_per_peak = 20;

}  // namespace

std::vector<double> column_peaks(const std::vector<double>& peaks, int columns)
{
    std::vector<double> result(static_cast<std::size_t>(columns), 0.0);
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        auto column = i * result.size() / peaks.size();
        result[column] = std::max(result[column], peaks[i]);
    }
    return result;
}

Result<std::vector<double>> waveform_peaks(const FfmpegLocation& ffmpeg, const std::string& input, int columns)
{
    if (auto source = check_source(input); !source)
        return source.error();
    // At this rate the resampler's smoothing lowers the peaks a little, which a picture a few
    // dozen pixels high does not show.
    std::vector<double> peaks;
    int in_peak = samples_per_peak;
    std::string partial;
    auto log = run_ffmpeg_reading_output(ffmpeg,
        // The samples are counted, not timed: times made again from the count keep the raw
        // output's muxer from failing the run over sound whose times step back, as they do at
        // the joints of videos joined without re-encoding.
        {"-nostdin", "-i", ffmpeg_file_argument(input), "-map", "0:a:0", "-af",
            "aresample=" + std::to_string(sample_rate) + ",asetpts=N/SR/TB", "-ac", "1", "-f", "s16le", "pipe:1"},
        [&](std::string_view bytes) {
            partial.append(bytes);
            std::size_t whole = partial.size() / 2 * 2;
            for (std::size_t at = 0; at < whole; at += 2) {
                std::int16_t sample;
                std::memcpy(&sample, partial.data() + at, 2);
                if (in_peak == samples_per_peak) {
                    peaks.push_back(0);
                    in_peak = 0;
                }
                ++in_peak;
                peaks.back() = std::max(peaks.back(), std::abs(static_cast<double>(sample)) / 32768.0);
            }
            partial.erase(0, whole);
        });
    if (!log) {
        if (log.error().message.find("Stream map '0:a:0' matches no streams") != std::string::npos)
            return std::vector<double>{};
        return log.error();
    }
    return column_peaks(peaks, columns);
}

}  // namespace snibo
