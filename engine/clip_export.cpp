#include "engine/clip_export.h"

#include <algorithm>
#include <cstdint>

#include "engine/export_output.h"
#include "engine/export_paths.h"
#include "engine/time_text.h"

namespace snibo {

std::vector<std::string> clip_args(const ClipRequest& request, const InputSeek& seek)
{
    std::vector<std::string> args{"-y", "-hwaccel", "auto"};
    // Before the input, so that no audio stream of the source is opened at all.
    if (request.audio == Audio::Drop)
        args.push_back("-an");
    args.insert(args.end(), {"-vsync", "0"});
    // Both before the input: FFmpeg seeks to the start and reads the duration from there. Where
    // the seek lands earlier and skips up to the start after decoding, the duration counts from
    // there, after the input.
    append_seek_before_input(args, seek);
    if (seek.skip.empty())
        args.insert(args.end(), {"-t", request.duration});
    args.insert(args.end(), {"-i", ffmpeg_file_argument(request.input)});
    append_seek_after_input(args, seek);
    if (!seek.skip.empty())
        args.insert(args.end(), {"-t", request.duration});
    crop_filter_args(args, request.crop, Pad::Yes);
    args.push_back(ffmpeg_file_argument(request.output));
    return args;
}

RunControl clip_run_control(
    const std::atomic<bool>* cancel, std::optional<std::int64_t> total, const ClipProgress& on_progress)
{
    RunControl control{.cancel = cancel, .on_written = {}};
    if (!on_progress || !total || *total <= 0)
        return control;
    control.on_written = [done = std::int64_t{0}, total = *total, on_progress](std::int64_t time) mutable {
        auto clamped = std::clamp<std::int64_t>(time, done, total);
        if (clamped == done)
            return;
        done = clamped;
        on_progress(static_cast<double>(done) / 1e6, static_cast<double>(total) / 1e6);
    };
    return control;
}

Status vid_to_clip(const FfmpegLocation& ffmpeg, const ClipRequest& request, const std::atomic<bool>* cancel,
    const ClipProgress& on_progress)
{
    if (auto source = check_source(request.input); !source)
        return source;
    if (auto output = check_output(request.output); !output)
        return output;
    if (auto crop = check_crop_texts(request.crop); !crop)
        return crop;
    auto seek = plan_input_seek(ffmpeg, request.input, request.start);
    if (!seek)
        return seek.error();
    auto output = ExportOutput::prepare(request.output, true);
    auto written = request;
    written.output = output.ffmpeg_path();
    auto control = clip_run_control(cancel, parse_time_text(request.duration), on_progress);
    return output.finish(run_export(ffmpeg, clip_args(written, *seek), control));
}

}  // namespace snibo
