// Downloading a ready-built FFmpeg and placing its executables beside the program.
#pragma once

#include <filesystem>
#include <string>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

// The release archive and the SHA-256 digest published for it: one setting, never one without
// the other.
struct ReleaseEndpoint {
    std::string archive_url;
    std::string digest_url;
};

struct InstallSetup {
    // Where FFmpeg is looked for before and after. Its user folder is the destination when the
    // executable folder cannot be written.
    FfmpegLocation ffmpeg;
    // The executable folder as it was determined, or why it could not be: the destination.
    Result<std::filesystem::path> destination = Error{"unset"};
    ReleaseEndpoint release;
    std::string curl = "curl";
    std::string tar = "tar";
};

Status install_ffmpeg(const InstallSetup& setup);

}  // namespace snibo
