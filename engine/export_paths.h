// The paths an export hands to FFmpeg: the source must exist, and every path must reach FFmpeg
// as the name of a local file.
#pragma once

#include <string>

#include "engine/result.h"

namespace snibo {

// Fails with "Source video does not exist" unless the file system can examine `input`; any kind
// of object passes, a folder too.
Status check_source(const std::string& input);

// `path` as an FFmpeg argument that names the local file and nothing else.
std::string ffmpeg_file_argument(const std::string& path);

}  // namespace snibo
