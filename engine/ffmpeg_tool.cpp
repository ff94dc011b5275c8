#include "engine/ffmpeg_tool.h"

#include <sys/stat.h>

#include <optional>

#include "engine/process.h"

namespace snibo {

namespace {

// Any file type passes: what lies there is the user's FFmpeg, and a broken one is reported when
// it is run rather than passed over for another.
std::optional<std::string> ffmpeg_in(const std::filesystem::path& folder)
{
    if (folder.empty())
        return std::nullopt;
    auto candidate = folder / "ffmpeg";
    struct stat status;
    if (::stat(candidate.c_str(), &status) != 0)
        return std::nullopt;
    return candidate.string();
}

SpawnOptions version_probe(const FfmpegLocation& location)
{
    return {.argv = {locate_ffmpeg(location), "-version"}, .output = Stream::Null, .error = Stream::Null};
}

}  // namespace

std::string locate_ffmpeg(const FfmpegLocation& location)
{
    if (auto beside = ffmpeg_in(location.executable_folder))
        return *beside;
    if (auto users = ffmpeg_in(location.user_folder))
        return *users;
    return location.search_name;
}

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
