/*
 * Follows pictures taken from videos from the query that asks for one, through the cache, to
 * making and serving them. make_filmstrip fills the cache and served_filmstrip_picture answers
 * from it, so a picture is served only once it was made for that time, that height and the file's
 * present state.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/filmstrips.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

TEST(FilmstripQuery, OnlyATimeAndAHeightInRange)
{
    auto read = read_filmstrip_query("filmstrip=1500000&height=48");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->time_microseconds, 1500000);
    EXPECT_EQ(read->height, 48);
    // A number too large for 64 bits is refused like any other malformed time, as are heights of 0
    // and 513.
    for (const char* query :
        {"thumbnail=1", "filmstrip=&height=48", "filmstrip=-1&height=48", "filmstrip=1x&height=48",
            "filmstrip=1&height=0", "filmstrip=1&height=513", "filmstrip=1", "filmstrip=99999999999999999999&height=1"})
        EXPECT_FALSE(read_filmstrip_query(query)) << query;
}

TEST(FilmstripCache, DropsTheOldestPicturesBeyondItsLimit)
{
    // The limit counts bytes, not entries: 4 + 0 + 4 fit into 10. The fourth picture would make
    // 12, so the oldest goes and 8 remain.
    FilmstripCache cache(10);
    auto key = [](std::int64_t time) { return FilmstripKey{"/v.mp4", 1, 2, 48, time}; };
    cache.store(key(1), "aaaa");
    cache.store(key(2), "");
    cache.store(key(3), "bbbb");
    EXPECT_EQ(cache.find(key(1)), "aaaa");
    // An empty picture is a stored answer, different from a key that was never stored.
    EXPECT_EQ(cache.find(key(2)), "");
    EXPECT_FALSE(cache.find(key(4)));
    cache.store(key(4), "cccc");
    EXPECT_FALSE(cache.find(key(1)));
    EXPECT_EQ(cache.find(key(4)), "cccc");
    EXPECT_FALSE(cache.find(FilmstripKey{"/v.mp4", 1, 2, 96, 4}));
}

class FilmstripTest : public testing::Test {
protected:
    FilmstripTest()
    {
        // Symbolic links in the temporary folder's own path are resolved before the scope is built
        // from it.
        videos = fs::canonical(dir.path()) / "Videos";
        fs::create_directories(videos);
        fs::create_directories(dir / "outside");
        media = AccessScopes::with_video_folder(videos.string()).media;
    }

    test::TempDir dir;
    fs::path videos;
    AccessScope media;
    FilmstripCache cache;
};

// Made once, answered from the cache until the file changes, and only for videos in the scope.
TEST_F(FilmstripTest, MakesThePicturesOnceForTheFileAsItIsNow)
{
    auto video = (videos / "trip.mp4").string();
    test::make_video(video, {.width = 320, .height = 180, .seconds = 2, .audio = false});
    const FfmpegLocation ffmpeg{};
    // The times are out of order and the last lies beyond the 2 seconds of video; the answers
    // below keep the order asked.
    const std::vector<long long> times = {1'000'000, 0, 5'000'000};
    auto made = make_filmstrip(ffmpeg, cache, video, times, 36, media);
    ASSERT_TRUE(made.ok) << made.value;
    EXPECT_EQ(made.value, nlohmann::json::parse("[true, true, false]"));
    auto picture = served_filmstrip_picture(cache, video, {1'000'000, 36}, media);
    ASSERT_TRUE(picture);
    test::write_file(dir / "picture.jpg", *picture);
    // The width follows the video's shape: 320 * 36 / 180 = 64.
    EXPECT_EQ(test::probe_size(dir / "picture.jpg"), "64x36");
    EXPECT_FALSE(served_filmstrip_picture(cache, video, {5'000'000, 36}, media));
    EXPECT_FALSE(served_filmstrip_picture(cache, video, {1'000'000, 72}, media));

    // Without an FFmpeg to run, what is known still answers.
    const FfmpegLocation none{.executable_folder = {}, .user_folder = {}, .search_name = "no-such-ffmpeg"};
    // The false for 5 s is remembered too, or this call would need FFmpeg.
    EXPECT_EQ(
        make_filmstrip(none, cache, video, {0, 5'000'000}, 36, media).value, nlohmann::json::parse("[true, false]"));

    // Only the times change, not the content, yet the cached pictures no longer count.
    struct timespec times_now[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, video.c_str(), times_now, 0), 0);
    EXPECT_FALSE(served_filmstrip_picture(cache, video, {1'000'000, 36}, media));
    EXPECT_FALSE(make_filmstrip(none, cache, video, {0}, 36, media).ok);

    auto outside = (dir / "outside/secret.mp4").string();
    fs::copy_file(video, outside);
    // The link lies inside the allowed folder but leads out of it. The refusal names the path as
    // asked, not its target.
    fs::create_symlink(outside, videos / "link.mp4");
    auto refused = make_filmstrip(ffmpeg, cache, (videos / "link.mp4").string(), {0}, 36, media);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, "path not allowed: " + (videos / "link.mp4").string());
    EXPECT_EQ(make_filmstrip(ffmpeg, cache, video, {}, 36, media).value, "invalid number of times 0: expected 1 to 8");
}

}  // namespace
}  // namespace snibo
