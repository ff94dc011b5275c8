// One run of FFmpeg for an export, judged by the error lines it writes to standard error.
#pragma once

#include <string>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

// Runs the located FFmpeg with "-loglevel", "level+info" and `args`, and waits for it. Succeeds
// when it wrote no "[error]" line, whatever its exit status; otherwise fails with its error lines
// joined by "; ". FFmpeg that cannot be started gives the system's message.
Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args);

}  // namespace snibo
