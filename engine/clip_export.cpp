#include "engine/clip_export.h"

#include "engine/export_paths.h"
#include "engine/export_run.h"

namespace snibo {

std::vector<std::string> clip_args(const ClipRequest& request)
{
    std::vector<std::string> args{"-y", "-hwaccel", "auto"};
    // Before the input, so that no audio stream of the source is opened at all.
    if (request.audio == Audio::Drop)
        args.push_back("-an");
    args.insert(args.end(), {
        "-vsync", "0",
        // Both before the input: FFmpeg seeks to the start and reads the duration from there.
        "-ss", request.start,
        "-t", request.duration,
        "-i", ffmpeg_file_argument(request.input),
    });
    crop_filter_args(args, request.crop, Pad::Yes);
    args.push_back(ffmpeg_file_argument(request.output));
    return args;
}

Status vid_to_clip(const FfmpegLocation& ffmpeg, const ClipRequest& request)
{
    if (auto source = check_source(request.input); !source)
        return source;
    if (auto output = check_output(request.output); !output)
        return output;
    if (auto crop = check_crop_texts(request.crop); !crop)
        return crop;
    return run_export(ffmpeg, clip_args(request));
}

}  // namespace snibo
