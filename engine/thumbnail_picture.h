// A telling picture of a video, as a PNG file, for the library's tiles and the desktop's shared
// thumbnail cache.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

// The longest side of a "large" thumbnail, in pixels.
constexpr int large_thumbnail_side = 256;

// FFmpeg's arguments, without the leading "-loglevel", "level+info", for the first try: only key
// frames are decoded, from a second in (many videos open with a fade) through the next minute,
// and the first that is neither nearly uniform nor nearly black is taken.
std::vector<std::string> telling_frame_args(const std::string& input, int side);

// The fallback for a video too short, too dark or too plain for the first try: its first frame.
std::vector<std::string> first_frame_args(const std::string& input, int side);

// The picture, no larger than `side` on either side, with its display shape. None when FFmpeg
// ran but decoded no frame (the file is no video it can read); an error when FFmpeg itself
// cannot run, which says nothing about the file.
Result<std::optional<std::string>> thumbnail_png(const FfmpegLocation& ffmpeg, const std::string& input, int side);

}  // namespace snibo
