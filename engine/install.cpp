#include "engine/install.h"

#include <unistd.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "engine/process.h"
#include "engine/release_digest.h"
#include "engine/utf8.h"

namespace snibo {

namespace fs = std::filesystem;

namespace {

// The last path segment of an address, without its query and fragment; nothing when that
// segment cannot name a file in the destination.
std::optional<std::string> archive_file_name(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    // Past "scheme://", the path starts at the first slash after the host; no slash, no path.
    if (auto scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
        auto path_start = url.find('/', scheme_end + 3);
        if (path_start == std::string_view::npos)
            return std::nullopt;
        url = url.substr(path_start);
    }
    auto segment = url.substr(url.find_last_of('/') + 1);
    if (segment.empty() || segment == "." || segment == "..")
        return std::nullopt;
    return std::string(segment);
}

Status run_tool(const SpawnOptions& options, const char* failure)
{
    auto status = run_and_wait(options);
    if (!status)
        return status.error();
    if (!status->success())
        return Error{failure};
    return {};
}

// The folder the archive unpacked into: the first entry the work folder lists.
Result<fs::path> top_folder(const fs::path& work_folder)
{
    std::error_code error;
    fs::directory_iterator listing(work_folder, error);
    if (error)
        return os_error(error.value());
    if (listing == fs::directory_iterator())
        return Error{"Failed to get inner folder"};
    auto type = listing->symlink_status(error).type();
    if (error)
        return os_error(error.value());
    if (type != fs::file_type::directory)
        return Error{"No top level directory inside archive"};
    return listing->path();
}

enum class IfMissing { Fail, Skip };

bool exists_without_following(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Releases keep their executables in the top folder itself or in its "bin" folder; the top
// folder is tried first.
Status move_executable(const fs::path& top, const fs::path& destination, const char* name, IfMissing if_missing)
{
    auto source = top / name;
    if (!exists_without_following(source)) {
        source = top / "bin" / name;
        if (if_missing == IfMissing::Skip && !exists_without_following(source))
            return {};
    }
    std::error_code error;
    // rename replaces a file of that name in the destination.
    fs::rename(source, destination / name, error);
    if (error)
        return os_error(error.value());
    return {};
}

// The program's folder when this user may write to it; otherwise, as with a program installed
// for everyone, the user's own FFmpeg folder, made when missing.
Result<fs::path> installation_folder(const fs::path& program_folder, const fs::path& user_folder)
{
    if (user_folder.empty() || ::access(program_folder.c_str(), W_OK | X_OK) == 0)
        return program_folder;
    std::error_code error;
    fs::create_directories(user_folder, error);
    if (error)
        return os_error(error.value());
    return user_folder;
}

Status clean_up(const fs::path& work_folder, const fs::path& archive)
{
    std::error_code error;
    fs::remove_all(work_folder, error);
    if (!error)
        fs::remove(archive, error);
    if (error)
        return os_error(error.value());
    return {};
}

}  // namespace

Status install_ffmpeg(const InstallSetup& setup)
{
    if (ffmpeg_works(setup.ffmpeg))
        return {};

    if (!setup.destination)
        return setup.destination.error();
    auto chosen = installation_folder(*setup.destination, setup.ffmpeg.user_folder);
    if (!chosen)
        return chosen.error();
    const fs::path& destination = *chosen;

    auto name = archive_file_name(setup.release.archive_url);
    if (!name)
        return Error{"Failed to get filename"};

    fs::path archive = destination / *name;
    if (!is_valid_utf8(archive.native()))
        return Error{"invalid download path"};

    // -L follows redirections; -o overwrites what an earlier attempt left.
    if (auto downloaded = run_tool({.argv = {setup.curl, "-L", setup.release.archive_url, "-o", archive.string()}},
            "Failed to download ffmpeg");
        !downloaded)
        return downloaded;

    if (auto verified = verify_release_archive(setup.curl, setup.release.digest_url, archive); !verified)
        return verified;

    fs::path work_folder = destination / "ffmpeg_release_temp";
    std::error_code error;
    fs::create_directories(work_folder, error);
    if (error)
        return os_error(error.value());

    if (auto unpacked =
            run_tool({.argv = {setup.tar, "-xf", archive.string()}, .working_directory = work_folder.string()},
                "Failed to unpack ffmpeg");
        !unpacked)
        return unpacked;

    auto top = top_folder(work_folder);
    if (!top)
        return top.error();

    if (auto moved = move_executable(*top, destination, "ffmpeg", IfMissing::Fail); !moved)
        return moved;
    for (const char* optional_tool : {"ffprobe", "ffplay"}) {
        if (auto moved = move_executable(*top, destination, optional_tool, IfMissing::Skip); !moved)
            return moved;
    }

    if (auto cleaned = clean_up(work_folder, archive); !cleaned)
        return cleaned;

    if (!ffmpeg_works(setup.ffmpeg))
        return Error{"FFmpeg failed to install, please install manually."};
    return {};
}

}  // namespace snibo
