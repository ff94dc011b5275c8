#include "host/app_config.h"

#include "engine/executable.h"

namespace snibo {

namespace {

// Where a ready-built FFmpeg and its published digest are downloaded from.
ReleaseEndpoint release_endpoint()
{
    return {.archive_url = SNIBO_FFMPEG_RELEASE_URL, .digest_url = SNIBO_FFMPEG_DIGEST_URL};
}

}  // namespace

BridgeContext make_bridge_context(RevealFunction reveal)
{
    auto folder = executable_folder();
    // Without a known folder FFmpeg is only looked for on the search path; the installation
    // then reports why it has nowhere to go.
    FfmpegLocation ffmpeg{.executable_folder = folder ? *folder : std::filesystem::path{}};
    return {
        .ffmpeg = ffmpeg,
        .install = {.ffmpeg = ffmpeg, .destination = folder, .release = release_endpoint()},
        .reveal = std::move(reveal),
    };
}

}  // namespace snibo
