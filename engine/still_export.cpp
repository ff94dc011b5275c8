#include "engine/still_export.h"

#include "engine/export_output.h"
#include "engine/export_paths.h"
#include "engine/export_run.h"

namespace snibo {

std::vector<std::string> frame_input_args(const std::string& input, const InputSeek& seek)
{
    std::vector<std::string> args{"-hwaccel", "auto", "-an", "-vsync", "0"};
    // Before the input, so that FFmpeg seeks in the source instead of decoding up to the time.
    append_seek_before_input(args, seek);
    args.insert(args.end(), {"-i", ffmpeg_file_argument(input)});
    append_seek_after_input(args, seek);
    return args;
}

std::vector<std::string> still_args(const StillRequest& request, const InputSeek& seek)
{
    std::vector<std::string> args{"-y"};
    auto input = frame_input_args(request.input, seek);
    args.insert(args.end(), input.begin(), input.end());
    // clang-format off: the arguments stay in their pairs
    args.insert(args.end(),
        {
            // The output name is one file even when it looks like a numbered sequence.
            "-update",
            "1",
            "-frames:v",
            "1",
            // The highest quality of every image encoder the output might pick; each takes the
            // options it knows.
            "-lossless",
            "1",
            "-compression_level",
            "6",
            "-quality",
            "100",
            "-qscale",
            "100",
            "-qmin",
            "1",
            "-q:v",
            "1",
        });
    // clang-format on
    crop_filter_args(args, request.crop, Pad::No);
    args.push_back(ffmpeg_file_argument(request.output));
    return args;
}

Status vid_to_img(const FfmpegLocation& ffmpeg, const StillRequest& request, const std::atomic<bool>* cancel)
{
    if (auto source = check_source(request.input); !source)
        return source;
    if (auto output = check_output(request.output); !output)
        return output;
    if (auto crop = check_crop_texts(request.crop); !crop)
        return crop;
    auto seek = plan_input_seek(ffmpeg, request.input, request.time);
    if (!seek)
        return seek.error();
    auto output = ExportOutput::prepare(request.output, false);
    auto written = request;
    written.output = output.ffmpeg_path();
    return output.finish(run_export(ffmpeg, still_args(written, *seek), {.cancel = cancel, .on_written = {}}));
}

}  // namespace snibo
