#include "engine/filmstrip.h"

#include <filesystem>
#include <utility>

#include "engine/export_paths.h"
#include "engine/export_run.h"
#include "engine/private_folder.h"

namespace snibo {

namespace {

std::string picture_name(std::size_t number) { return std::to_string(number) + ".jpg"; }

}  // namespace

std::vector<std::string> filmstrip_args(
    const FilmstripRequest& request, const std::vector<InputSeek>& seeks, const std::string& folder)
{
    std::vector<std::string> args;
    // One decoding thread each: a run holds a decoder per picture, and pictures this small are
    // not worth the memory of more.
    for (const auto& seek : seeks) {
        args.insert(args.end(), {"-threads", "1", "-an", "-sn"});
        append_seek_before_input(args, seek);
        args.insert(args.end(), {"-i", ffmpeg_file_argument(request.input)});
    }
    auto height = std::to_string(request.height);
    for (std::size_t number = 0; number < seeks.size(); ++number) {
        args.insert(args.end(), {"-map", std::to_string(number) + ":v:0"});
        // What a transport stream's seek decodes before the time is skipped by its output.
        append_seek_after_input(args, seeks[number]);
        // clang-format off: the arguments stay in their pairs
        args.insert(args.end(),
            {
                "-frames:v",
                "1",
                // As high as asked and as wide as the picture is shown, with square pixels.
                "-vf",
                "scale=w='2*trunc(" + height + "*dar/2)':h=" + height + ",setsar=1",
                "-c:v",
                "mjpeg",
                "-q:v",
                "5",
                "-f",
                "image2",
                "-update",
                "1",
                ffmpeg_file_argument(folder + "/" + picture_name(number)),
            });
        // clang-format on
    }
    return args;
}

Status check_filmstrip_request(const FilmstripRequest& request)
{
    if (request.times.empty() || request.times.size() > std::size_t{most_filmstrip_pictures})
        return Error{"invalid number of times " + std::to_string(request.times.size()) + ": expected 1 to " +
            std::to_string(most_filmstrip_pictures)};
    if (request.height < 1 || request.height > largest_filmstrip_height)
        return Error{"invalid height " + std::to_string(request.height) + ": expected 1 to " +
            std::to_string(largest_filmstrip_height)};
    return {};
}

Result<std::vector<std::optional<std::string>>> filmstrip_pictures(
    const FfmpegLocation& ffmpeg, const FilmstripRequest& request)
{
    if (auto checked = check_filmstrip_request(request); !checked)
        return checked.error();
    if (auto source = check_source(request.input); !source)
        return source.error();

    std::vector<InputSeek> seeks;
    for (const auto& time : request.times) {
        auto seek = plan_input_seek(ffmpeg, request.input, time);
        if (!seek)
            return seek.error();
        seeks.push_back(std::move(*seek));
    }
    auto folder = PrivateFolder::create();
    if (!folder)
        return folder.error();
    if (auto run = run_export(ffmpeg, filmstrip_args(request, seeks, folder->path().string())); !run)
        return run.error();
    // An output whose input had no frame at or after its time is never written.
    std::vector<std::optional<std::string>> pictures;
    for (std::size_t number = 0; number < request.times.size(); ++number) {
        auto path = folder->path() / picture_name(number);
        if (!std::filesystem::exists(path)) {
            pictures.emplace_back();
            continue;
        }
        auto bytes = read_picture(path);
        if (!bytes)
            return bytes.error();
        pictures.emplace_back(std::move(*bytes));
    }
    return pictures;
}

}  // namespace snibo
