// Videos as users have them, made with FFmpeg's test sources, and the times at which FFmpeg's
// decoder shows their frames.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace snibo::test {

struct FrameFixture {
    std::string name;  // the file's name, its extension choosing the container
    std::function<void(const std::filesystem::path&)> make;
};

// H.264 with B-frames in MP4, in MP4 behind a short empty edit and cut inside a group of pictures,
// at a variable frame rate, in MPEG-TS with and without time codes; MPEG-4 Part 2 in AVI with and
// without B-frames; VP9 in WebM; HEVC in MP4 where this FFmpeg has libx265. Every frame shows a
// different picture.
std::vector<FrameFixture> frame_fixtures();

// Whether this FFmpeg can encode with the named encoder.
bool has_encoder(const std::string& name);

// The times of all frames FFmpeg decodes from the first video stream, in seconds from the
// input's start time, in the order it gives them.
std::vector<double> decoded_frame_times(const std::filesystem::path& path);

}  // namespace snibo::test
