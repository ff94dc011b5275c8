// The desktop's shared thumbnail cache: a file's thumbnail is a PNG file named by the MD5 digest
// of the file's URI, carrying that URI and the file's modification time, so that the file
// manager and snibo each use the pictures the other made. A file no thumbnail can be made of
// gets a failure record in the program's own folder instead, and is not tried again until it
// changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/result.h"

namespace snibo {

struct ThumbnailCache {
    std::filesystem::path root;  // the user's thumbnail folder, $XDG_CACHE_HOME/thumbnails
    std::string failure_folder;  // the program's folder under "fail", its name and version
};

// What a file's thumbnails are known by.
struct ThumbnailPlace {
    std::string uri;                // the file URI of the path with "." and ".." segments resolved
    std::filesystem::path picture;  // ROOT/large/MD5.png
    std::filesystem::path failure;  // ROOT/fail/FOLDER/MD5.png
};

// None for a text that names no file.
std::optional<ThumbnailPlace> thumbnail_place(const ThumbnailCache& cache, const std::string& path);

// What the file's modification time carries in the cache: whole seconds since the epoch.
struct ThumbnailSubject {
    ThumbnailPlace place;
    std::int64_t mtime_seconds = 0;
    std::uint64_t size = 0;
};

enum class ThumbnailFound {
    Picture,  // a thumbnail of the file as it is now
    Failure,  // a failure record of the file as it is now
    Nothing,  // none, or only of an earlier state of the file
};

ThumbnailFound find_thumbnail(const ThumbnailSubject& subject);

// The thumbnail's bytes when it is one of the file as it is now.
std::optional<std::string> read_fresh_thumbnail(const ThumbnailSubject& subject);

// Write the picture (a PNG file) or a failure record, each with the file's URI and time, in
// place of whatever was there, so that nobody ever reads half a file.
Status store_thumbnail(const ThumbnailSubject& subject, const std::string& png);
Status store_thumbnail_failure(const ThumbnailSubject& subject);

}  // namespace snibo
