// Finding FFmpeg and asking whether it starts.
#pragma once

#include <filesystem>
#include <string>

namespace snibo {

struct FfmpegLocation {
    // The folder of the running program's executable; empty when it could not be determined.
    std::filesystem::path executable_folder;
    // The user's own FFmpeg folder, which an installation uses where the program's folder is not
    // theirs to write; empty when there is none.
    std::filesystem::path user_folder = {};
    // The name looked up on the executable search path when no FFmpeg lies beside the executable.
    std::string search_name = "ffmpeg";
};

// "ffmpeg" in the executable's folder when that path can be examined (any file type passes),
// otherwise "ffmpeg" in the user's folder when that path can be, otherwise the bare search name.
std::string locate_ffmpeg(const FfmpegLocation& location);

// True when the located FFmpeg could be started with "-version"; neither waits for it nor
// looks at its exit status.
bool is_ffmpeg_installed(const FfmpegLocation& location);

// True when the located FFmpeg runs "-version" to a normal end with exit status 0.
bool ffmpeg_works(const FfmpegLocation& location);

}  // namespace snibo
