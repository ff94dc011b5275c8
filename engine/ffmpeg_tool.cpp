#include "engine/ffmpeg_tool.h"

#include <sys/stat.h>

#include "engine/process.h"

namespace snibo {

std::string locate_ffmpeg(const FfmpegLocation& location)
{
    if (!location.executable_folder.empty()) {
        auto beside = location.executable_folder / "ffmpeg";
        struct stat status;
        if (::stat(beside.c_str(), &status) == 0)
            return beside.string();
    }
    return location.search_name;
}

namespace {

SpawnOptions version_probe(const FfmpegLocation& location)
{
    return {.argv = {locate_ffmpeg(location), "-version"}, .output = Stream::Null, .error = Stream::Null};
}

}  // namespace

bool is_ffmpeg_installed(const FfmpegLocation& location)
{
    auto child = spawn(version_probe(location));
    if (!child)
        return false;
    std::move(*child).reap_in_background();
    return true;
}

bool ffmpeg_works(const FfmpegLocation& location)
{
    auto status = run_and_wait(version_probe(location));
    return status && status->success();
}

}  // namespace snibo
