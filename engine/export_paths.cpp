#include "engine/export_paths.h"

#include <sys/stat.h>

namespace snibo {

Status check_source(const std::string& input)
{
    // The system reads a path only up to its first NUL and would examine a shorter one.
    struct stat status;
    if (input.find('\0') != std::string::npos || ::stat(input.c_str(), &status) != 0)
        return Error{"Source video does not exist"};
    return {};
}

std::string ffmpeg_file_argument(const std::string& path)
{
    // FFmpeg reads an argument that starts with "-" as an option and one that starts with a
    // scheme ("pipe:1", "http://...", "concat:a|b") as a protocol address. Its file protocol takes
    // everything after "file:" as a plain path, relative ones against the working directory,
    // and leaves muxers their own reading of the name, so "frame%d.png" still numbers images.
    return "file:" + path;
}

}  // namespace snibo
