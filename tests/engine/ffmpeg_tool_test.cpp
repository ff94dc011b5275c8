#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ffmpeg_tool.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

TEST(FfmpegTool, LocatesTheFfmpegBesideTheExecutableFirst)
{
    test::TempDir dir;
    EXPECT_EQ(locate_ffmpeg({.executable_folder = dir.path()}), "ffmpeg");
    EXPECT_EQ(locate_ffmpeg({.executable_folder = {}, .search_name = "other"}), "other");
    // Any file type passes, even one that cannot be run.
    fs::create_directory(dir / "ffmpeg");
    EXPECT_EQ(locate_ffmpeg({.executable_folder = dir.path()}), (dir / "ffmpeg").string());

    // The user's own folder comes after the executable's and before the search path.
    test::TempDir users;
    test::TempDir empty;
    EXPECT_EQ(locate_ffmpeg({.executable_folder = empty.path(), .user_folder = users.path()}), "ffmpeg");
    test::write_executable(users / "ffmpeg", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(
        locate_ffmpeg({.executable_folder = empty.path(), .user_folder = users.path()}), (users / "ffmpeg").string());
    EXPECT_EQ(locate_ffmpeg({.executable_folder = dir.path(), .user_folder = users.path()}), (dir / "ffmpeg").string());
}

TEST(FfmpegTool, InstalledMeansStartedAndWorksMeansSucceeded)
{
    FfmpegLocation system{};
    EXPECT_TRUE(is_ffmpeg_installed(system));
    EXPECT_TRUE(ffmpeg_works(system));

    FfmpegLocation absent{.executable_folder = {}, .search_name = "snibo-no-such-ffmpeg"};
    EXPECT_FALSE(is_ffmpeg_installed(absent));
    EXPECT_FALSE(ffmpeg_works(absent));

    // An FFmpeg that starts but fails on "-version", beside the executable, hiding the one on
    // the search path.
    test::TempDir dir;
    test::write_executable(dir / "ffmpeg", "#!/bin/sh\nexit 1\n");
    FfmpegLocation broken{.executable_folder = dir.path()};
    EXPECT_TRUE(is_ffmpeg_installed(broken));
    EXPECT_FALSE(ffmpeg_works(broken));

    // A file beside the executable that cannot be run at all.
    test::write_file(dir / "ffmpeg", "not a program");
    EXPECT_FALSE(is_ffmpeg_installed(broken));
}

}  // namespace
}  // namespace snibo
