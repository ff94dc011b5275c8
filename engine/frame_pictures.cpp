#include "engine/frame_pictures.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/export_paths.h"
#include "engine/export_run.h"
#include "engine/private_folder.h"
#include "engine/still_export.h"

namespace snibo {

namespace {

Status check_range(const char* what, int value, int highest)
{
    if (value >= 1 && value <= highest)
        return {};
    return Error{
        std::string("invalid ") + what + " " + std::to_string(value) + ": expected 1 to " + std::to_string(highest)};
}

// The name of the picture FFmpeg writes as number `number`, counting from 1.
std::filesystem::path picture_path(const std::filesystem::path& folder, int number)
{
    std::string name = std::to_string(number);
    name.insert(0, 3 - std::min<std::size_t>(3, name.size()), '0');
    return folder / (name + ".jpg");
}

}  // namespace

std::vector<std::string> frame_pictures_args(
    const FramePicturesRequest& request, const InputSeek& seek, const std::string& folder)
{
    auto args = frame_input_args(request.input, seek);
    // clang-format off: the arguments stay in their pairs
    args.insert(args.end(),
        {
            "-frames:v",
            std::to_string(request.count),
            // The exact size asked for, whatever the video's shape; square pixels, so that the
            // picture is shown as it is stored.
            "-vf",
            "scale=" + std::to_string(request.width) + ":" + std::to_string(request.height) + ",setsar=1",
            "-c:v",
            "mjpeg",
            "-q:v",
            "2",
            "-f",
            "image2",
            ffmpeg_file_argument(folder + "/%03d.jpg"),
        });
    // clang-format on
    return args;
}

Result<std::vector<std::string>> frame_pictures(const FfmpegLocation& ffmpeg, const FramePicturesRequest& request)
{
    if (auto source = check_source(request.input); !source)
        return source.error();
    for (const auto& check : {check_range("count", request.count, most_frame_pictures),
             check_range("width", request.width, largest_picture_side),
             check_range("height", request.height, largest_picture_side)}) {
        if (!check)
            return check.error();
    }

    auto seek = plan_input_seek(ffmpeg, request.input, request.time);
    if (!seek)
        return seek.error();
    auto folder = PrivateFolder::create();
    if (!folder)
        return folder.error();
    if (auto run = run_export(ffmpeg, frame_pictures_args(request, *seek, folder->path().string())); !run)
        return run.error();

    // FFmpeg numbers the pictures from 1 without gaps and writes fewer near the video's end.
    std::vector<std::string> pictures;
    for (int number = 1; number <= request.count; ++number) {
        auto path = picture_path(folder->path(), number);
        if (!std::filesystem::exists(path))
            break;
        auto bytes = read_picture(path);
        if (!bytes)
            return bytes.error();
        pictures.push_back(std::move(*bytes));
    }
    return pictures;
}

}  // namespace snibo
