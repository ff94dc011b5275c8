#include "host/app_config.h"

#include <cstdlib>

#include "engine/executable.h"

namespace snibo {

namespace {

// Where a ready-built FFmpeg and its published digest are downloaded from.
ReleaseEndpoint release_endpoint()
{
    return {.archive_url = SNIBO_FFMPEG_RELEASE_URL, .digest_url = SNIBO_FFMPEG_DIGEST_URL};
}

// FFmpeg installed for this user alone, where the program's folder is not theirs to write (a
// program installed for everyone): "snibo/bin" in the user's data folder by the XDG base
// directory rules, which pass over a relative path.
std::filesystem::path user_ffmpeg_folder()
{
    std::filesystem::path data_home;
    const char* configured = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (configured && configured[0] == '/')
        data_home = configured;
    else if (home && home[0] == '/')
        data_home = std::filesystem::path(home) / ".local/share";
    else
        return {};
    return data_home / package_name / "bin";
}

}  // namespace

BridgeContext make_bridge_context(RevealFunction reveal)
{
    auto folder = executable_folder();
    // Without a known folder FFmpeg is only looked for on the search path; the installation
    // then reports why it has nowhere to go.
    FfmpegLocation ffmpeg{
        .executable_folder = folder ? *folder : std::filesystem::path{},
        .user_folder = user_ffmpeg_folder(),
    };
    return {
        .ffmpeg = ffmpeg,
        .install = {.ffmpeg = ffmpeg, .destination = folder, .release = release_endpoint()},
        .reveal = std::move(reveal),
    };
}

}  // namespace snibo
