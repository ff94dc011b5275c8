/*
 * Checks how a file's size and modification time are read, and how a path becomes a file URL that
 * is handed to a reveal function. The filestat tests work on real files in temporary folders with
 * times set by hand, while the limits of the time arithmetic, which a file system may be unable to
 * store, go straight to mtime_milliseconds. The URL tests need no existing files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "host/file_commands.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

// Sets access and modification time alike, and follows symbolic links because the flags are 0. A
// failed assertion here leaves only this helper; the calling test goes on.
void set_mtime(const fs::path& path, time_t seconds, long nanoseconds)
{
    struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(Filestat, DropsTheSubMillisecondRest)
{
    test::TempDir dir;
    test::write_file(dir / "clip.mp4", "0123456789");
    // 1 s and 999,600,000 ns make 1999.6 ms. Cutting off the rest gives 1999, where rounding would
    // give 2000.
    set_mtime(dir / "clip.mp4", 1, 999'600'000);

    auto status = filestat((dir / "clip.mp4").string());
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(status->mtime_milliseconds, 1999u);
    EXPECT_EQ(status->size, 10u);
}

TEST(Filestat, FollowsSymbolicLinks)
{
    test::TempDir dir;
    test::write_file(dir / "target", "0123456789");
    set_mtime(dir / "target", 1'700'000'000, 250'000'000);
    // The link has a time and a size of its own, so the target's 10 bytes and set time prove that
    // the link was followed.
    fs::create_symlink(dir / "target", dir / "link");

    auto status = filestat((dir / "link").string());
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(status->mtime_milliseconds, 1'700'000'000'250u);
    EXPECT_EQ(status->size, 10u);

    fs::create_symlink(dir / "missing", dir / "dangling");
    auto dangling = filestat((dir / "dangling").string());
    ASSERT_FALSE(dangling);
    EXPECT_EQ(dangling.error().message, "Failed to stat file");
}

TEST(Filestat, ReportsAFolderWithItsOwnTimeAndSize)
{
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    set_mtime(dir / "folder", 86'400, 0);
    // A folder's size depends on the file system, so the expected one comes from stat and not from
    // a fixed number.
    struct stat expected;
    ASSERT_EQ(::stat((dir / "folder").c_str(), &expected), 0);

    auto status = filestat((dir / "folder").string());
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(status->mtime_milliseconds, 86'400'000u);
    EXPECT_EQ(status->size, static_cast<std::uint64_t>(expected.st_size));
}

TEST(Filestat, RefusesTimesBeforeTheEpoch)
{
    test::TempDir dir;
    test::write_file(dir / "old.mp4", "");
    set_mtime(dir / "old.mp4", -86'400, 500'000'000);
    // The time is read back because utimensat can succeed while the file system stores a different
    // one.
    struct stat written;
    ASSERT_EQ(::stat((dir / "old.mp4").c_str(), &written), 0);
    if (written.st_mtim.tv_sec >= 0)
        GTEST_SKIP() << "this file system cannot store times before 1970";

    auto status = filestat((dir / "old.mp4").string());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "Failed to calculate mtime");
}

TEST(Filestat, FailsWithItsOwnTextForPathsThatNameNoFile)
{
    test::TempDir dir;
    test::write_file(dir / "a", "x");
    // The empty path and a path that goes on below a plain file fail with the same text as a
    // missing file, so callers cannot tell these causes apart.
    for (const std::string& path : {
             (dir / "missing").string(),
             std::string(),
             (dir / "a").string() + "/below-a-file",
             // Cut at the NUL, this would be the existing file "a".
             (dir / "a").string() + std::string(1, '\0') + "b",
         }) {
        auto status = filestat(path);
        ASSERT_FALSE(status) << path;
        EXPECT_EQ(status.error().message, "Failed to stat file") << path;
    }
}

TEST(Filestat, MillisecondArithmeticAndItsLimits)
{
    constexpr auto max_int64 = std::numeric_limits<std::int64_t>::max();
    // Nanoseconds outside 0 to 999,999,999 fail before anything is computed from them. For the
    // largest result, 18,446,744,073,709,551 s times 1000 plus 615 ms is exactly 2^64 - 1; one
    // more millisecond no longer fits, and must be an error instead of wrapping to 0.
    struct Case {
        std::int64_t seconds;
        std::int64_t nanoseconds;
        const char* failure;
        std::uint64_t milliseconds;
    } cases[] = {
        {0, 0, nullptr, 0},
        {1, 999'999'999, nullptr, 1999},
        {-1, 999'999'999, "Failed to calculate mtime", 0},
        {1, -1, "Failed to get mtime", 0},
        {1, 1'000'000'000, "Failed to get mtime", 0},
        // The largest second count whose milliseconds fit, and the first that does not.
        {18'446'744'073'709'551, 615'999'999, nullptr, std::numeric_limits<std::uint64_t>::max()},
        {18'446'744'073'709'551, 616'000'000, "Number too large", 0},
        {18'446'744'073'709'552, 0, "Number too large", 0},
        {max_int64, 0, "Number too large", 0},
    };
    for (const auto& c : cases) {
        auto milliseconds = mtime_milliseconds(c.seconds, c.nanoseconds);
        if (c.failure) {
            ASSERT_FALSE(milliseconds) << c.seconds << "." << c.nanoseconds;
            EXPECT_EQ(milliseconds.error().message, c.failure);
        } else {
            ASSERT_TRUE(milliseconds) << c.seconds << "." << c.nanoseconds;
            EXPECT_EQ(*milliseconds, c.milliseconds);
        }
    }
}

TEST(FileUrl, EscapesAsTheDesktopDoes)
{
    // Escaping works on bytes, not characters: the two UTF-8 bytes C3 A9 become two escapes, and
    // FF, which is not valid UTF-8, still gets through as %FF. A percent sign is escaped itself,
    // so "100%" turns into "100%25". Slashes stay as they are.
    struct Case {
        std::string path;
        std::string url;
    } cases[] = {
        {"/home/me/My Videos/clip 1.mp4", "file:///home/me/My%20Videos/clip%201.mp4"},
        {"/v/100%.mp4", "file:///v/100%25.mp4"},
        {"/v/#1?.mp4", "file:///v/%231%3F.mp4"},
        {"/v/caf\xC3\xA9.mp4", "file:///v/caf%C3%A9.mp4"},
        {"/v/\xFF\"<>[]\\^`{|};", "file:///v/%FF%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D%3B"},
        {"/v/tab\t\n", "file:///v/tab%09%0A"},
        {"/v/a-b_c.d~!$&'()*+,=:@", "file:///v/a-b_c.d~!$&'()*+,=:@"},
        {"/", "file:///"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_url(c.path), c.url) << c.path;
}

TEST(FileUrl, TakesRelativePathsFromTheCurrentFolderAndRefusesNul)
{
    auto here = fs::current_path().string();
    EXPECT_EQ(file_url("clip.mp4"), *file_url(here) + "/clip.mp4");
    // The length 6 is given because a string built from the bare literal would end at the NUL.
    EXPECT_EQ(file_url(std::string("/v/a\0b", 6)), std::nullopt);
    // An empty path gives no URL, not that of the current folder.
    EXPECT_EQ(file_url(""), std::nullopt);
}

TEST(Showfile, HandsTheUrlOverOnlyWhenOneCanBeMade)
{
    std::vector<std::string> revealed;
    RevealFunction reveal = [&](const std::string& url) { revealed.push_back(url); };

    // This file does not exist and is handed over all the same: only the making of the URL
    // decides. The path with a NUL adds nothing, so one entry remains.
    showfile("/no/such folder/clip.mp4", reveal);
    showfile(std::string("/v/a\0b", 6), reveal);
    EXPECT_EQ(revealed, std::vector<std::string>{"file:///no/such%20folder/clip.mp4"});
}

}  // namespace
}  // namespace snibo
