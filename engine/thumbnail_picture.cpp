#include "engine/thumbnail_picture.h"

#include <string_view>

#include "engine/export_paths.h"
#include "engine/export_run.h"

namespace snibo {

namespace {

// Square pixels, the longest side at most `side`, never enlarged.
std::string fit_filter(int side)
{
    auto bound = "'min(" + std::to_string(side) + ",i";
    return "scale='iw*sar':ih,scale=" + bound + "w)':" + bound + "h)':force_original_aspect_ratio=decrease,setsar=1";
}

// One picture as PNG on standard output. Decoding on one thread: as many thumbnails as there are
// cores are made at once.
std::vector<std::string> picture_args(std::vector<std::string> input_side, const std::string& filters)
{
    // clang-format off: the arguments stay in their pairs
    input_side.insert(input_side.end(),
        {
            "-map",
            "0:v:0",
            "-an",
            "-sn",
            "-dn",
            "-vf",
            filters,
            "-frames:v",
            "1",
            "-c:v",
            "png",
            "-f",
            "image2pipe",
            "pipe:1",
        });
    // clang-format on
    return input_side;
}

// The picture FFmpeg wrote, whatever it said about the run: a file damaged further on still
// gives the frame that decoded.
std::optional<std::string> run_for_picture(const FfmpegLocation& ffmpeg, std::vector<std::string> args)
{
    std::string png;
    // What FFmpeg said of the run is not asked: the picture is the answer.
    static_cast<void>(
        run_ffmpeg_reading_output(ffmpeg, std::move(args), [&](std::string_view bytes) { png.append(bytes); }));
    if (png.empty())
        return std::nullopt;
    return png;
}

}  // namespace

std::vector<std::string> telling_frame_args(const std::string& input, int side)
{
    // Normalized entropy of the brightness: 0 for a uniform frame, about 0.25 for a dim smear.
    // The share of pixels at or below brightness 32 in blackframe's measure: a fade's early frames.
    std::string filters =
        "entropy,metadata=select:key=lavfi.entropy.normalized_entropy.normal.Y:value=0.3:function=greater,"
        "blackframe=amount=0,metadata=select:key=lavfi.blackframe.pblack:value=80:function=less," +
        fit_filter(side);
    return picture_args(
        {"-threads", "1", "-skip_frame", "nokey", "-ss", "1", "-t", "60", "-i", ffmpeg_file_argument(input)}, filters);
}

std::vector<std::string> first_frame_args(const std::string& input, int side)
{
    return picture_args({"-threads", "1", "-i", ffmpeg_file_argument(input)}, fit_filter(side));
}

Result<std::optional<std::string>> thumbnail_png(const FfmpegLocation& ffmpeg, const std::string& input, int side)
{
    if (auto source = check_source(input); !source)
        return source.error();
    if (auto png = run_for_picture(ffmpeg, telling_frame_args(input, side)))
        return png;
    if (auto png = run_for_picture(ffmpeg, first_frame_args(input, side)))
        return png;
    if (!ffmpeg_works(ffmpeg))
        return Error{"ffmpeg does not run"};
    return std::optional<std::string>();
}

}  // namespace snibo
