#include "host/filmstrips.h"

#include <charconv>
#include <utility>

#include "engine/filmstrip.h"
#include "host/background_priority.h"
#include "host/command_arguments.h"
#include "host/entry_guard.h"
#include "host/media_file.h"

namespace snibo {

namespace {

// Ten days of video: far beyond any real one, and small enough for every time sum.
constexpr long long latest_time_microseconds = 864'000'000'000;

// The key of the video's pictures as the file the scope check opened is now, with no height
// or time yet. Fails as the other commands on a video do.
Result<FilmstripKey> video_key(const std::string& path, const AccessScope& media)
{
    auto status = media_file_status(path, media);
    if (!status)
        return status.error();
    return FilmstripKey{path, status->st_mtim.tv_sec * 1'000'000'000LL + status->st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status->st_size), 0, 0};
}

template <typename Number>
std::optional<Number> read_number(std::string_view text, Number highest)
{
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > highest)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<FilmstripQuery> read_filmstrip_query(std::string_view query)
{
    constexpr std::string_view time_key = "filmstrip=", height_key = "&height=";
    auto height_at = query.find(height_key);
    if (!query.starts_with(time_key) || height_at == std::string_view::npos)
        return std::nullopt;
    auto time =
        read_number<std::int64_t>(query.substr(time_key.size(), height_at - time_key.size()), latest_time_microseconds);
    auto height = read_number<int>(query.substr(height_at + height_key.size()), largest_filmstrip_height);
    if (!time || !height || *height == 0)
        return std::nullopt;
    return FilmstripQuery{*time, *height};
}

std::optional<std::string> served_filmstrip_picture(
    const FilmstripCache& cache, const std::string& path, const FilmstripQuery& query, const AccessScope& media)
{
    auto key = video_key(path, media);
    if (!key)
        return std::nullopt;
    key->height = query.height;
    key->time_microseconds = query.time_microseconds;
    auto picture = cache.find(*key);
    if (!picture || picture->empty())
        return std::nullopt;
    return picture;
}

Reply make_filmstrip(const FfmpegLocation& ffmpeg, FilmstripCache& cache, const std::string& path,
    const std::vector<long long>& times, int height, const AccessScope& media)
{
    std::vector<std::string> texts;
    texts.reserve(times.size());
    for (auto time : times)
        texts.push_back(std::to_string(time) + "us");
    if (auto checked = check_filmstrip_request({.input = path, .times = texts, .height = height}); !checked)
        return Reply::failure(checked.error().message);
    auto video = video_key(path, media);
    if (!video)
        return Reply::failure(video.error().message);
    video->height = height;
    auto key_at = [&](long long time) {
        auto key = *video;
        key.time_microseconds = time;
        return key;
    };

    FilmstripRequest missing{.input = path, .times = {}, .height = height};
    std::vector<long long> missing_times;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!cache.find(key_at(times[i]))) {
            missing.times.push_back(texts[i]);
            missing_times.push_back(times[i]);
        }
    }
    if (!missing.times.empty()) {
        Result<std::vector<std::optional<std::string>>> pictures = std::vector<std::optional<std::string>>{};
        at_background_priority([&] { pictures = filmstrip_pictures(ffmpeg, missing); });
        if (!pictures)
            return Reply::failure(pictures.error().message);
        for (std::size_t i = 0; i < missing_times.size(); ++i)
            cache.store(key_at(missing_times[i]), std::move((*pictures)[i]).value_or(""));
    }
    auto shown = nlohmann::json::array();
    for (auto time : times) {
        auto picture = cache.find(key_at(time));
        shown.push_back(picture && !picture->empty());
    }
    return Reply::success(shown);
}

void add_filmstrip_operation(ShellOperations& operations, const FilmstripServices& services)
{
    operations.add("filmstrip.make", [services](const nlohmann::json& arguments, ReplyHandle reply) {
        constexpr std::string_view name = "filmstrip.make";
        auto path = string_argument(arguments, name, "path");
        auto times = whole_number_list_argument(arguments, name, "times", 0, latest_time_microseconds);
        auto height = whole_number_argument(arguments, name, "height", 1, largest_filmstrip_height);
        if (!path || !times || !height) {
            reply(Reply::failure(!path ? path.error().message
                    : !times           ? times.error().message
                                       : height.error().message));
            return;
        }
        // A copy of the scope: grants change it on the main thread while the worker looks.
        services.pool.submit([services, path = std::move(*path), times = std::move(*times), height = *height,
                                 media = services.scopes.media, reply = std::move(reply)]() mutable {
            deliver(
                reply, make_filmstrip(services.ffmpeg, services.cache, path, times, static_cast<int>(height), media));
        });
    });
}

}  // namespace snibo
