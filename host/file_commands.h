// The two commands that ask the file system and the desktop about one file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/result.h"

namespace snibo {

struct FileStatus {
    std::uint64_t mtime_milliseconds = 0;  // since 1970-01-01 00:00:00 UTC
    std::uint64_t size = 0;                // bytes, as the file system reports them

    bool operator==(const FileStatus&) const = default;
};

// The status of the path, following symbolic links. Fails with one of "Failed to stat file",
// "Failed to get mtime", "Failed to calculate mtime" and "Number too large", nothing added.
Result<FileStatus> filestat(const std::string& path);

// What filestat answers for a path whose status the system gave as `status`.
Result<FileStatus> file_status(const struct stat& status);

// Whole milliseconds since the epoch for a modification time given as seconds and nanoseconds,
// with the failures of filestat for times the file system should not have reported.
Result<std::uint64_t> mtime_milliseconds(std::int64_t seconds, std::int64_t nanoseconds);

// The file URL of a path, escaped as the desktop escapes file URLs; a relative path is taken
// from the current directory. None for a text that names no file (empty, or holding NUL).
std::optional<std::string> file_url(const std::string& path);

// Hands the file URL of a path to the desktop, which shows it in its file manager.
using RevealFunction = std::function<void(const std::string& file_url)>;

// Reveals the file if a URL can be made of the path; never reports anything.
void showfile(const std::string& path, const RevealFunction& reveal);

}  // namespace snibo
