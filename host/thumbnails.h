// The library's thumbnails: found in the desktop's shared cache, made there when missing, and
// answered to the page only for videos in the media scope.
#pragma once

#include <optional>
#include <string>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"
#include "host/access_scope.h"
#include "host/reply.h"
#include "host/shell_operations.h"
#include "host/thumbnail_cache.h"
#include "host/thumbnail_queue.h"
#include "host/worker_pool.h"

namespace snibo {

// What the cache knows a video in the media scope by, from the file the scope check opened.
// Fails with "path not allowed: PATH" outside the scope and "Failed to stat file" for a path that
// names no regular file.
Result<ThumbnailSubject> thumbnail_subject(
    const ThumbnailCache& cache, const std::string& path, const AccessScope& media);

// The picture of a video in the media scope, when the cache holds one of the file as it is now.
std::optional<std::string> served_thumbnail(
    const ThumbnailCache& cache, const std::string& path, const AccessScope& media);

// Makes the video's thumbnail unless the cache has gained one meanwhile; records a failure when
// FFmpeg ran and could not read the file. Succeeds with null once the picture is in the cache.
Reply make_thumbnail(const FfmpegLocation& ffmpeg, const std::string& path, const ThumbnailSubject& subject);

// What a thumbnail request needs, all outliving the operation table.
struct ThumbnailServices {
    const ThumbnailCache& cache;
    const AccessScopes& scopes;
    const FfmpegLocation& ffmpeg;
    WorkerPool& pool;
    ThumbnailQueue& queue;
};

// "thumbnail.get" {path, order}: answers null once the cache holds a picture of the video as it
// is now, looking on a worker and, when there is none, making it in the queue at `order` (the
// highest first). Fails for a video outside the media scope, one FFmpeg cannot read, and while
// FFmpeg cannot run.
void add_thumbnail_operation(ShellOperations& operations, const ThumbnailServices& services);

}  // namespace snibo
