// One run of FFmpeg for an export, judged by the error lines it writes to standard error.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"

namespace snibo {

// Runs the located FFmpeg with "-loglevel", "level+info" and `args`, and waits for it. Fails with
// its "[error]" lines joined by "; " when it wrote any. Without them, an exit status of 0 is
// success; any other end fails with its "[fatal]" lines joined the same way or, when it wrote
// none, with "ffmpeg ended with exit status N" or "ffmpeg ended by signal N". FFmpeg that
// cannot be started gives the system's message.
Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args);

// What a caller may do with a run while it goes on, from other threads.
struct RunControl {
    // Once set, FFmpeg is stopped (asked, then killed after a short grace) and the run fails
    // with "export cancelled".
    const std::atomic<bool>* cancel = nullptr;
    // Called on the running thread with the output time, in microseconds, of each status line.
    std::function<void(std::int64_t)> on_written;
};

Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args, const RunControl& control);

// The text of a cancelled run's failure.
inline constexpr std::string_view export_cancelled = "export cancelled";

// Runs and judges FFmpeg as run_export does, but also reads its standard output, handing the
// bytes to `on_output` as they arrive. Gives back the whole of standard error, whose info lines
// tell what FFmpeg found in its input.
Result<std::string> run_ffmpeg_reading_output(const FfmpegLocation& ffmpeg, std::vector<std::string> args,
    const std::function<void(std::string_view)>& on_output);

}  // namespace snibo
