#include "host/thumbnail_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/file_descriptor.h"
#include "engine/md5.h"
#include "engine/png_text.h"
#include "host/file_commands.h"
#include "host/package.h"

namespace snibo {

namespace {

// Thumbnails are small; anything larger is no thumbnail.
constexpr std::size_t largest_thumbnail = 16 * 1024 * 1024;

std::optional<std::string> read_small_file(const std::filesystem::path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    auto bytes = read_all(file.get(), largest_thumbnail);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

// The cache's text of a file as it is now: its URI and time match.
bool describes(const std::optional<std::string>& png, const ThumbnailSubject& subject)
{
    auto texts = png ? png_texts(*png) : std::nullopt;
    if (!texts)
        return false;
    auto uri = texts->find("Thumb::URI");
    auto mtime = texts->find("Thumb::MTime");
    return uri != texts->end() && uri->second == subject.place.uri && mtime != texts->end() &&
        mtime->second == std::to_string(subject.mtime_seconds);
}

// Every folder on the way, made private to the user as the cache's folders must be.
Status make_folders(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return os_error(errno);
    }
    return {};
}

// Written beside its place under a temporary name, then renamed over it.
Status replace_file(const std::filesystem::path& path, const std::string& bytes)
{
    if (auto folders = make_folders(path.parent_path()); !folders)
        return folders;
    std::string temporary = path.string() + ".XXXXXX";
    // mkstemp makes it readable and writable by the user alone, as thumbnails must be.
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return os_error(errno);
    auto written = write_all(file.get(), bytes);
    file.reset();
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return {};
    Status failure = written ? Status(os_error(errno)) : written;
    ::unlink(temporary.c_str());
    return failure;
}

Status store(const std::filesystem::path& path, const ThumbnailSubject& subject, const std::string& png)
{
    auto marked = with_png_texts(png,
        {
            {"Thumb::URI", subject.place.uri},
            {"Thumb::MTime", std::to_string(subject.mtime_seconds)},
            {"Thumb::Size", std::to_string(subject.size)},
            {"Software", std::string(package_name)},
        });
    if (!marked)
        return marked.error();
    return replace_file(path, *marked);
}

}  // namespace

std::optional<ThumbnailPlace> thumbnail_place(const ThumbnailCache& cache, const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    auto uri = file_url(std::filesystem::path(path).lexically_normal().string());
    if (!uri)
        return std::nullopt;
    auto name = md5_hex(*uri) + ".png";
    return ThumbnailPlace{*uri, cache.root / "large" / name, cache.root / "fail" / cache.failure_folder / name};
}

ThumbnailFound find_thumbnail(const ThumbnailSubject& subject)
{
    if (describes(read_small_file(subject.place.picture), subject))
        return ThumbnailFound::Picture;
    if (describes(read_small_file(subject.place.failure), subject))
        return ThumbnailFound::Failure;
    return ThumbnailFound::Nothing;
}

std::optional<std::string> read_fresh_thumbnail(const ThumbnailSubject& subject)
{
    auto png = read_small_file(subject.place.picture);
    return describes(png, subject) ? png : std::nullopt;
}

Status store_thumbnail(const ThumbnailSubject& subject, const std::string& png)
{
    return store(subject.place.picture, subject, png);
}

Status store_thumbnail_failure(const ThumbnailSubject& subject)
{
    return store(subject.place.failure, subject, blank_png());
}

}  // namespace snibo
