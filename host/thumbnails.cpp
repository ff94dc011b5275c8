#include "host/thumbnails.h"

#include <limits>
#include <utility>

#include "engine/thumbnail_picture.h"
#include "host/command_arguments.h"
#include "host/entry_guard.h"
#include "host/media_file.h"

namespace snibo {

Result<ThumbnailSubject> thumbnail_subject(
    const ThumbnailCache& cache, const std::string& path, const AccessScope& media)
{
    auto status = media_file_status(path, media);
    if (!status)
        return status.error();
    auto place = thumbnail_place(cache, path);
    if (!place)
        return Error{"Failed to stat file"};
    return ThumbnailSubject{std::move(*place), status->st_mtim.tv_sec, static_cast<std::uint64_t>(status->st_size)};
}

std::optional<std::string> served_thumbnail(
    const ThumbnailCache& cache, const std::string& path, const AccessScope& media)
{
    auto subject = thumbnail_subject(cache, path, media);
    return subject ? read_fresh_thumbnail(*subject) : std::nullopt;
}

Reply make_thumbnail(const FfmpegLocation& ffmpeg, const std::string& path, const ThumbnailSubject& subject)
{
    // Asked for again while it was being made.
    if (find_thumbnail(subject) == ThumbnailFound::Picture)
        return Reply::success(nullptr);
    auto png = thumbnail_png(ffmpeg, path, large_thumbnail_side);
    if (!png)
        return Reply::failure(png.error().message);
    auto stored = *png ? store_thumbnail(subject, **png) : store_thumbnail_failure(subject);
    if (!stored)
        return Reply::failure("cannot store the thumbnail of " + path + ": " + stored.error().message);
    return *png ? Reply::success(nullptr) : Reply::failure("no thumbnail: ffmpeg cannot read " + path);
}

void add_thumbnail_operation(ShellOperations& operations, const ThumbnailServices& services)
{
    operations.add("thumbnail.get", [services](const nlohmann::json& arguments, ReplyHandle reply) {
        auto path = string_argument(arguments, "thumbnail.get", "path");
        auto order = whole_number_argument(arguments, "thumbnail.get", "order",
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        if (!path || !order) {
            reply(Reply::failure(!path ? path.error().message : order.error().message));
            return;
        }
        // Copies: grants change the scope on the main thread while the worker looks.
        services.pool.submit([services, path = std::move(*path), order = *order, media = services.scopes.media,
                                 reply = std::move(reply)]() mutable {
            auto subject = thumbnail_subject(services.cache, path, media);
            if (!subject) {
                deliver(reply, Reply::failure(subject.error().message));
                return;
            }
            switch (find_thumbnail(*subject)) {
            case ThumbnailFound::Picture:
                deliver(reply, Reply::success(nullptr));
                return;
            case ThumbnailFound::Failure:
                deliver(reply, Reply::failure("no thumbnail: ffmpeg cannot read " + path));
                return;
            case ThumbnailFound::Nothing:
                auto key = subject->place.uri;
                services.queue.add(
                    key, order,
                    [&ffmpeg = services.ffmpeg, path, subject = std::move(*subject)] {
                        return make_thumbnail(ffmpeg, path, subject);
                    },
                    std::move(reply));
                return;
            }
        });
    });
}

}  // namespace snibo
