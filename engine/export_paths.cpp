#include "engine/export_paths.h"

#include <sys/stat.h>

namespace snibo {

namespace {

// What the object is when reading or writing it could block for good; none for the rest. Only
// its status is asked for: opening a named pipe to look at it would itself wait for a writer.
const char* blocking_kind(const struct stat& status)
{
    if (S_ISFIFO(status.st_mode))
        return "a named pipe";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return nullptr;
}

Error not_a_file(const std::string& role, const std::string& path, const char* kind)
{
    return Error{role + " " + path + " is " + kind + ", not a file"};
}

}  // namespace

Status check_source(const std::string& input)
{
    // The system reads a path only up to its first NUL and would examine a shorter one.
    struct stat status;
    if (input.find('\0') != std::string::npos || ::stat(input.c_str(), &status) != 0)
        return Error{"Source video does not exist"};
    if (auto kind = blocking_kind(status))
        return not_a_file("Source video", input, kind);
    return {};
}

Status check_output(const std::string& output)
{
    // Followed through links, as FFmpeg will follow them. A path holding NUL never reaches
    // FFmpeg: starting it refuses such an argument.
    struct stat status;
    if (output.find('\0') == std::string::npos && ::stat(output.c_str(), &status) == 0) {
        if (auto kind = blocking_kind(status))
            return not_a_file("Output", output, kind);
    }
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
