#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <vector>

#include "engine/install.h"
#include "engine/release_digest.h"
#include "engine/sha256.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

const std::string working_ffmpeg = "#!/bin/sh\nexit 0\n";
const std::string broken_ffmpeg = "#!/bin/sh\nexit 1\n";
const std::string companion = "#!/bin/sh\n# companion tool\nexit 0\n";

enum class Contents {
    FullRelease,       // top folder with ffmpeg, ffprobe and ffplay
    BinRelease,        // top folder with the three in its bin folder, beside documents
    BinFfmpegOnly,     // top folder with ffmpeg alone in its bin folder
    FfmpegOnly,        // top folder with ffmpeg alone
    LooseExecutables,  // ffmpeg and ffprobe at the top level of the archive
    NoFfmpeg,          // top folder with ffprobe alone
    BrokenFfmpeg,      // top folder with an ffmpeg that fails and an ffprobe
    NotAnArchive,
    Unpublished,  // nothing at the archive address
};

enum class Digest {
    ChecksumLine,        // "HEX  name", as checksum tools write it
    ChecksumList,        // a line for every published file, the archive's among them ("*" before its name)
    ListWithoutArchive,  // a line for every other published file
    BareUpperCase,       // the hex digits alone, in upper case
    Wrong,
    Truncated,  // 63 hex digits
    Oversized,  // a right first line, then far more than a digest file holds
    Unpublished,
};

// A destination folder beside a folder that plays the release server, reached through file://.
class InstallTest : public testing::Test {
protected:
    InstallTest()
    {
        fs::create_directories(m_destination);
        fs::create_directories(m_served);
    }

    static void write_executable(const fs::path& path, const std::string& script)
    {
        fs::create_directories(path.parent_path());
        test::write_file(path, script);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    void publish_archive(Contents contents)
    {
        fs::path staging = m_root / "staging";
        fs::path top = staging / "ffmpeg-7.1-linux64";
        std::vector<std::string> entries{top.filename()};
        switch (contents) {
        case Contents::FullRelease:
            write_executable(top / "ffmpeg", working_ffmpeg);
            write_executable(top / "ffprobe", companion);
            write_executable(top / "ffplay", companion);
            break;
        case Contents::FfmpegOnly:
            write_executable(top / "ffmpeg", working_ffmpeg);
            break;
        case Contents::BinRelease:
            write_executable(top / "bin" / "ffmpeg", working_ffmpeg);
            write_executable(top / "bin" / "ffprobe", companion);
            write_executable(top / "bin" / "ffplay", companion);
            test::write_file(top / "LICENSE.txt", "GPL\n");
            fs::create_directories(top / "doc");
            break;
        case Contents::BinFfmpegOnly:
            write_executable(top / "bin" / "ffmpeg", working_ffmpeg);
            break;
        case Contents::LooseExecutables:
            write_executable(staging / "ffmpeg", working_ffmpeg);
            write_executable(staging / "ffprobe", companion);
            entries = {"ffmpeg", "ffprobe"};
            break;
        case Contents::NoFfmpeg:
            write_executable(top / "ffprobe", companion);
            break;
        case Contents::BrokenFfmpeg:
            write_executable(top / "ffmpeg", broken_ffmpeg);
            write_executable(top / "ffprobe", companion);
            break;
        case Contents::NotAnArchive:
            test::write_file(archive_source(), "this is not a tar archive\n");
            return;
        case Contents::Unpublished:
            return;
        }
        std::vector<std::string> argv{"tar", "-cJf", archive_source().string(), "-C", staging.string()};
        argv.insert(argv.end(), entries.begin(), entries.end());
        ASSERT_EQ(test::run_command(argv).exit_code, 0);
    }

    void publish_digest(Digest digest)
    {
        auto line = [](const std::string& hex, const std::string& name = "release.tar.xz") {
            return hex + "  " + name + "\n";
        };
        // The other files of a release, as published beside the archive.
        auto others = line(sha256_hex("arm"), "ffmpeg-master-latest-linuxarm64-gpl.tar.xz") +
            line(sha256_hex("shared"), "release-shared.tar.xz") + line(sha256_hex("zip"), "release.zip");
        if (digest == Digest::Unpublished)
            return;
        if (digest == Digest::Wrong) {
            test::write_file(digest_source(), line(sha256_hex("some other archive")));
            return;
        }
        if (digest == Digest::ListWithoutArchive) {
            test::write_file(digest_source(), others);
            return;
        }
        // The system's own checksum tool, so that our hash is checked against another one.
        auto hex = test::run_command({"sha256sum", archive_source().string()}).output.substr(0, 64);
        ASSERT_EQ(hex.size(), 64u);
        if (digest == Digest::BareUpperCase) {
            std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
            test::write_file(digest_source(), hex);
        } else if (digest == Digest::ChecksumList) {
            test::write_file(
                digest_source(), others + hex + " *release.tar.xz\n" + line(sha256_hex("7z"), "release.7z"));
        } else if (digest == Digest::Truncated) {
            test::write_file(digest_source(), line(hex.substr(1)));
        } else if (digest == Digest::Oversized) {
            std::string text = line(hex);
            while (text.size() < 512 * 1024)
                text += line(hex);
            test::write_file(digest_source(), text);
        } else {
            test::write_file(digest_source(), line(hex));
        }
    }

    InstallSetup setup() const
    {
        return {
            .ffmpeg = location(),
            .destination = m_destination,
            // The query and fragment are no part of the archive's file name.
            .release = {.archive_url = "file://" + archive_source().string() + "?build=latest#linux",
                .digest_url = "file://" + digest_source().string()},
        };
    }

    // A search name that finds nothing, so that an FFmpeg installed on this machine is never
    // taken for one already in place.
    FfmpegLocation location() const
    {
        return {.executable_folder = m_destination, .search_name = "snibo-absent-ffmpeg"};
    }

    fs::path archive_source() const { return m_served / "release.tar.xz"; }
    fs::path digest_source() const { return m_served / "release.tar.xz.sha256"; }
    fs::path archive() const { return m_destination / "release.tar.xz"; }
    fs::path work_folder() const { return m_destination / "ffmpeg_release_temp"; }

    test::TempDir m_root;
    fs::path m_destination = m_root / "app";
    fs::path m_served = m_root / "served";
};

struct InstallCase {
    const char* name;
    Contents contents;
    Digest digest;
    std::string error;  // empty: the installation succeeds
    std::vector<std::string> installed;
    bool archive_stays;
    bool work_folder_stays;
};

TEST_F(InstallTest, InstallsOrFailsByWhatTheReleaseHolds)
{
    const std::string download_failed = "Failed to download ffmpeg";
    const InstallCase cases[] = {
        {"full release", Contents::FullRelease, Digest::ChecksumLine, "", {"ffmpeg", "ffprobe", "ffplay"}, false,
            false},
        {"ffmpeg only, bare upper-case digest", Contents::FfmpegOnly, Digest::BareUpperCase, "", {"ffmpeg"}, false,
            false},
        {"bin folder, digest list", Contents::BinRelease, Digest::ChecksumList, "", {"ffmpeg", "ffprobe", "ffplay"},
            false, false},
        {"ffmpeg alone in the bin folder", Contents::BinFfmpegOnly, Digest::ChecksumList, "", {"ffmpeg"}, false, false},
        {"digest list without the archive", Contents::BinRelease, Digest::ListWithoutArchive, download_failed, {}, true,
            false},
        {"no top folder", Contents::LooseExecutables, Digest::ChecksumLine, "No top level directory inside archive", {},
            true, true},
        {"top folder without ffmpeg", Contents::NoFfmpeg, Digest::ChecksumLine,
            "No such file or directory (os error 2)", {}, true, true},
        {"installed ffmpeg fails", Contents::BrokenFfmpeg, Digest::ChecksumLine,
            "FFmpeg failed to install, please install manually.", {"ffmpeg", "ffprobe"}, false, false},
        {"not an archive", Contents::NotAnArchive, Digest::ChecksumLine, "Failed to unpack ffmpeg", {}, true, true},
        {"wrong digest", Contents::FullRelease, Digest::Wrong, download_failed, {}, true, false},
        {"truncated digest", Contents::FullRelease, Digest::Truncated, download_failed, {}, true, false},
        {"oversized digest file", Contents::FullRelease, Digest::Oversized, download_failed, {}, true, false},
        {"digest not published", Contents::FullRelease, Digest::Unpublished, download_failed, {}, true, false},
        {"archive not published", Contents::Unpublished, Digest::Unpublished, download_failed, {}, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_destination);
        fs::remove_all(m_served);
        fs::remove_all(m_root / "staging");
        fs::create_directories(m_destination);
        fs::create_directories(m_served);
        publish_archive(row.contents);
        publish_digest(row.digest);

        auto result = install_ffmpeg(setup());

        EXPECT_EQ(result ? "" : result.error().message, row.error);
        for (const char* tool : {"ffmpeg", "ffprobe", "ffplay"}) {
            bool expected = std::find(row.installed.begin(), row.installed.end(), tool) != row.installed.end();
            EXPECT_EQ(fs::exists(m_destination / tool), expected) << tool;
        }
        EXPECT_EQ(fs::exists(archive()), row.archive_stays);
        EXPECT_EQ(fs::exists(work_folder()), row.work_folder_stays);
        if (row.error.empty()) {
            EXPECT_EQ(test::read_file(m_destination / "ffmpeg"), working_ffmpeg);
            EXPECT_EQ(locate_ffmpeg(location()), (m_destination / "ffmpeg").string());
            EXPECT_TRUE(is_ffmpeg_installed(location()));
        }
    }
}

TEST_F(InstallTest, ReusesAWorkFolderAndReplacesABrokenFfmpeg)
{
    // An earlier attempt left its unpacked folder behind, and a broken ffmpeg beside the program.
    write_executable(work_folder() / "ffmpeg-7.1-linux64" / "ffmpeg", broken_ffmpeg);
    write_executable(m_destination / "ffmpeg", broken_ffmpeg);
    publish_archive(Contents::FfmpegOnly);
    publish_digest(Digest::ChecksumLine);

    auto result = install_ffmpeg(setup());

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(test::read_file(m_destination / "ffmpeg"), working_ffmpeg);
    EXPECT_FALSE(fs::exists(work_folder()));
    EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(InstallTest, AWorkingFfmpegOnTheSearchPathNeedsNoDownload)
{
    auto install = setup();
    install.ffmpeg.search_name = "ffmpeg";
    // Running curl would fail the command: it cannot be started.
    install.curl = "snibo-absent-curl";

    auto result = install_ffmpeg(install);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_TRUE(fs::is_empty(m_destination));
}

TEST_F(InstallTest, FailsBeforeDownloadingWhenThereIsNowhereToPutTheArchive)
{
    struct AddressCase {
        std::string archive_url;
        std::string error;
    };
    const AddressCase cases[] = {
        {"https://releases.example/ffmpeg/", "Failed to get filename"},
        {"https://releases.example", "Failed to get filename"},
        {"https://releases.example/ffmpeg/..", "Failed to get filename"},
        {"https://releases.example/ffmpeg/.?v=1", "Failed to get filename"},
        {"https://releases.example/ffmpeg/?name=getrelease", "Failed to get filename"},
        {"", "Failed to get filename"},
        {"https://releases.example/ffmpeg/get\xffrelease", "invalid download path"},
    };
    auto install = setup();
    // Reaching the download would fail with curl's start-up error instead.
    install.curl = "snibo-absent-curl";
    for (const auto& row : cases) {
        install.release.archive_url = row.archive_url;
        auto result = install_ffmpeg(install);
        ASSERT_FALSE(result) << row.archive_url;
        EXPECT_EQ(result.error().message, row.error) << row.archive_url;
    }
    EXPECT_TRUE(fs::is_empty(m_destination));
}

TEST_F(InstallTest, PassesOnOperatingSystemAndDestinationErrors)
{
    publish_archive(Contents::FullRelease);
    publish_digest(Digest::ChecksumLine);

    auto without_curl = setup();
    without_curl.curl = "snibo-absent-curl";
    auto result = install_ffmpeg(without_curl);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "No such file or directory (os error 2)");

    auto without_destination = setup();
    without_destination.destination = Error{"cannot determine the folder of the executable"};
    result = install_ffmpeg(without_destination);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "cannot determine the folder of the executable");

    // A file where the work folder should go.
    test::write_file(work_folder(), "");
    result = install_ffmpeg(setup());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Not a directory (os error 20)");
    EXPECT_TRUE(fs::exists(archive()));
}

// Runs `work` in a child process that holds no privileges, so that folder permissions hold as
// they do for a user (root passes every check); gives back the text `work` returned.
std::string run_unprivileged(const std::function<std::string()>& work)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return "cannot make a pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string text = "cannot drop privileges";
        // The unprivileged user and group of Debian systems.
        constexpr uid_t nobody = 65534;
        if (::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0))
            text = work();
        (void)!::write(pipe_ends[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

TEST_F(InstallTest, InstallsIntoTheUsersFolderWhenTheProgramsCannotBeWritten)
{
    publish_archive(Contents::BinRelease);
    publish_digest(Digest::ChecksumList);
    // Everything the unprivileged installation reads or writes is open to it; the program's
    // folder alone is not, as /usr/bin is not. The user's folder does not exist yet.
    fs::path data_home = m_root / "data";
    fs::create_directories(data_home);
    fs::permissions(data_home, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(m_root.path()))
        fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(m_root.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(m_destination,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
            fs::perms::others_read | fs::perms::others_exec);
    auto install = setup();
    install.ffmpeg.user_folder = data_home / "snibo" / "bin";

    auto outcome = run_unprivileged([&install] {
        auto result = install_ffmpeg(install);
        return result ? std::string("installed") : result.error().message;
    });

    EXPECT_EQ(outcome, "installed");
    EXPECT_TRUE(fs::is_empty(m_destination));
    for (const char* tool : {"ffmpeg", "ffprobe", "ffplay"})
        EXPECT_TRUE(fs::exists(install.ffmpeg.user_folder / tool)) << tool;
    EXPECT_FALSE(fs::exists(install.ffmpeg.user_folder / "release.tar.xz"));
    EXPECT_FALSE(fs::exists(install.ffmpeg.user_folder / "ffmpeg_release_temp"));
    EXPECT_EQ(locate_ffmpeg(install.ffmpeg), (install.ffmpeg.user_folder / "ffmpeg").string());
    EXPECT_TRUE(is_ffmpeg_installed(install.ffmpeg));
}

TEST(PublishedDigest, TakesTheArchivesLineOrABareDigest)
{
    const std::string hex = sha256_hex("release");
    const std::string other = sha256_hex("other");
    std::string upper = hex;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    struct DigestCase {
        std::string text;
        std::optional<std::string> digest;
    };
    const DigestCase cases[] = {
        {hex + "  getrelease\n", hex},
        {"\n\t " + upper + "\r\n", hex},
        {other + "  getrelease.zip\r\n" + upper + " *getrelease\r\n" + other + "  getrelease.7z\r\n", hex},
        {other + "  getrelease.zip\n" + hex + "\tgetrelease", hex},
        // The first line for the archive is the one that counts.
        {hex + "  getrelease\n" + other + "  getrelease\n", hex},
        {other + "  getrelease.zip\n" + other + "  old/getrelease\n", std::nullopt},
        {hex + "0  getrelease\n", std::nullopt},
        {hex.substr(1), std::nullopt},
        {"g" + hex.substr(1), std::nullopt},
        {"getrelease  " + hex + "\n", std::nullopt},
        {hex + "\n" + other + "\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(published_sha256_digest(row.text, "getrelease"), row.digest) << row.text;
}

}  // namespace
}  // namespace snibo
