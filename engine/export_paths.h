// The paths an export hands to FFmpeg: the source must exist, and every path must reach FFmpeg
// as the name of a local file.
#pragma once

#include <string>

#include "engine/result.h"

namespace snibo {

// Fails with "Source video does not exist" unless the file system can examine `input`, and with
// a text naming the path when it is a named pipe, a device or a socket: FFmpeg could wait on one
// of those for good. Any other kind of object passes, a folder too.
Status check_source(const std::string& input);

// Fails, naming the path, when `output` already exists as a named pipe, a device or a socket;
// an output that does not exist yet, a file or anything else passes.
Status check_output(const std::string& output);

// `path` as an FFmpeg argument that names the local file and nothing else.
std::string ffmpeg_file_argument(const std::string& path);

}  // namespace snibo
