// The editor's filmstrip: pictures of a video in the media scope made on request, kept for the
// run and answered to the page by the media server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffmpeg_tool.h"
#include "engine/result.h"
#include "host/access_scope.h"
#include "host/filmstrip_cache.h"
#include "host/reply.h"
#include "host/shell_operations.h"
#include "host/worker_pool.h"

namespace snibo {

// Which picture a media URL's query "filmstrip=TIME&height=HEIGHT" asks for (time in whole
// microseconds); none for any other query.
struct FilmstripQuery {
    std::int64_t time_microseconds = 0;
    int height = 0;
};
std::optional<FilmstripQuery> read_filmstrip_query(std::string_view query);

// The picture the cache holds of a video in the media scope as the file is now.
std::optional<std::string> served_filmstrip_picture(
    const FilmstripCache& cache, const std::string& path, const FilmstripQuery& query, const AccessScope& media);

// Makes the pictures not yet in the cache in one FFmpeg run and stores them. Answers, for each
// time in order, whether the video has a picture there.
Reply make_filmstrip(const FfmpegLocation& ffmpeg, FilmstripCache& cache, const std::string& path,
    const std::vector<long long>& times, int height, const AccessScope& media);

// What a filmstrip request needs, all outliving the operation table.
struct FilmstripServices {
    FilmstripCache& cache;
    const AccessScopes& scopes;
    const FfmpegLocation& ffmpeg;
    WorkerPool& pool;
};

// "filmstrip.make" {path, times, height}: make_filmstrip on a worker. Fails for a video outside
// the media scope and for one FFmpeg cannot read.
void add_filmstrip_operation(ShellOperations& operations, const FilmstripServices& services);

}  // namespace snibo
