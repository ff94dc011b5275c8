#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/png_text.h"
#include "host/thumbnails.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

class ThumbnailTest : public testing::Test {
protected:
    ThumbnailTest()
    {
        videos = fs::canonical(dir.path()) / "Videos";
        fs::create_directories(videos);
        cache = {fs::canonical(dir.path()) / "cache/thumbnails", "snibo-test"};
        media = AccessScopes::with_video_folder(videos.string()).media;
    }

    ThumbnailSubject subject_of(const fs::path& path)
    {
        auto subject = thumbnail_subject(cache, path.string(), media);
        EXPECT_TRUE(subject) << subject.error().message;
        return *subject;
    }

    test::TempDir dir;
    fs::path videos;
    ThumbnailCache cache;
    AccessScope media;
    const FfmpegLocation ffmpeg{};
};

// Mean brightness (0 to 255) of a picture as FFmpeg decodes it, and the share of its pixels
// that differ from the mean by more than 16.
std::pair<double, double> brightness(const std::string& png, const fs::path& scratch)
{
    test::write_file(scratch, png);
    auto grey = test::run_command({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", scratch.string(), "-f", "rawvideo",
        "-pix_fmt", "gray", "pipe:1"});
    double sum = 0;
    for (unsigned char c : grey.output)
        sum += c;
    double mean = sum / std::max<std::size_t>(grey.output.size(), 1);
    double varied = 0;
    for (unsigned char c : grey.output)
        varied += std::abs(c - mean) > 16;
    return {mean, varied / std::max<std::size_t>(grey.output.size(), 1)};
}

void set_mtime(const fs::path& path, std::int64_t seconds)
{
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(ThumbnailTest, NamesThumbnailsByTheDigestOfTheFilesUriAsTheDesktopDoes)
{
    for (std::string name : {"trip video.mp4", "été à Zürich #1.mp4", "100%;a?b.mp4"}) {
        auto path = videos / name;
        auto place = thumbnail_place(cache, path.string());
        ASSERT_TRUE(place);
        g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        g_autofree char* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
        EXPECT_EQ(place->uri, uri);
        EXPECT_EQ(place->picture, cache.root / "large" / (std::string(digest) + ".png"));
        EXPECT_EQ(place->failure, cache.root / "fail/snibo-test" / (std::string(digest) + ".png"));
        // The standard folder is listed as "." inside it; its files are still the same files.
        EXPECT_EQ(thumbnail_place(cache, (videos / "." / name).string())->uri, place->uri);
    }
    EXPECT_FALSE(thumbnail_place(cache, "relative.mp4"));
}

TEST_F(ThumbnailTest, MakesATellingPictureThatTheCacheThenHoldsWithTheFilesUriAndTime)
{
    // Phone-like H.264 with B-frames that fades in from black over its first two seconds.
    auto video = videos / "fade in.mp4";
    test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=4", "-vf", "fade=in:st=0:d=2",
        "-c:v", "libx264", "-bf", "2", "-g", "15", "-pix_fmt", "yuv420p", video.string()});
    set_mtime(video, 1700000000);
    auto subject = subject_of(video);
    EXPECT_EQ(find_thumbnail(subject), ThumbnailFound::Nothing);

    auto made = make_thumbnail(ffmpeg, video.string(), subject);
    ASSERT_TRUE(made.ok) << made.value;
    EXPECT_EQ(find_thumbnail(subject), ThumbnailFound::Picture);
    auto png = test::read_file(subject.place.picture);
    auto texts = png_texts(png);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at("Thumb::URI"), subject.place.uri);
    EXPECT_EQ(texts->at("Thumb::MTime"), "1700000000");
    EXPECT_EQ(texts->at("Thumb::Size"), std::to_string(fs::file_size(video)));
    EXPECT_EQ(test::probe_size(subject.place.picture), "256x144");
    EXPECT_EQ(fs::status(subject.place.picture).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(cache.root / "large").permissions() & fs::perms::all, fs::perms::owner_all);
    // Not the black first frame: a picture with something in it.
    auto [mean, varied] = brightness(png, dir / "look.png");
    EXPECT_GT(mean, 60);
    EXPECT_GT(varied, 0.3);
    EXPECT_EQ(served_thumbnail(cache, video.string(), media), png);
}

TEST_F(ThumbnailTest, MakesAgainAThumbnailOfAnEarlierStateOfTheFile)
{
    auto video = videos / "changed.webm";
    test::make_video(video, {.seconds = 2, .audio = false});
    set_mtime(video, 1600000000);
    ASSERT_TRUE(make_thumbnail(ffmpeg, video.string(), subject_of(video)).ok);

    set_mtime(video, 1600000100);
    auto changed = subject_of(video);
    EXPECT_EQ(find_thumbnail(changed), ThumbnailFound::Nothing);
    EXPECT_FALSE(served_thumbnail(cache, video.string(), media));
    ASSERT_TRUE(make_thumbnail(ffmpeg, video.string(), changed).ok);
    EXPECT_EQ(png_texts(test::read_file(changed.place.picture))->at("Thumb::MTime"), "1600000100");
    EXPECT_TRUE(served_thumbnail(cache, video.string(), media));
}

TEST_F(ThumbnailTest, RecordsAFileFfmpegCannotReadAndTriesAgainOnlyOnceItChanges)
{
    auto video = videos / "broken.mp4";
    test::write_file(video, "not a video at all");
    set_mtime(video, 1500000000);
    auto subject = subject_of(video);
    auto made = make_thumbnail(ffmpeg, video.string(), subject);
    EXPECT_FALSE(made.ok);
    EXPECT_FALSE(fs::exists(subject.place.picture));
    EXPECT_EQ(find_thumbnail(subject), ThumbnailFound::Failure);
    auto texts = png_texts(test::read_file(subject.place.failure));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at("Thumb::URI"), subject.place.uri);
    // The record is a picture FFmpeg reads, as other programs may.
    EXPECT_EQ(test::probe_size(subject.place.failure), "1x1");

    test::make_video(video, {.seconds = 1, .audio = false});
    set_mtime(video, 1500000100);
    auto changed = subject_of(video);
    EXPECT_EQ(find_thumbnail(changed), ThumbnailFound::Nothing);
    EXPECT_TRUE(make_thumbnail(ffmpeg, video.string(), changed).ok);
}

TEST_F(ThumbnailTest, MakesNoRecordWhenFfmpegCannotRun)
{
    auto video = videos / "fine.mp4";
    test::make_video(video, {.seconds = 1, .audio = false});
    auto subject = subject_of(video);
    FfmpegLocation absent{.executable_folder = {}, .search_name = "snibo-no-such-ffmpeg"};
    EXPECT_FALSE(make_thumbnail(absent, video.string(), subject).ok);
    EXPECT_EQ(find_thumbnail(subject), ThumbnailFound::Nothing);
}

TEST_F(ThumbnailTest, KnowsNoVideoOutsideTheMediaScope)
{
    auto outside = fs::canonical(dir.path()) / "outside.mp4";
    test::make_video(outside, {.seconds = 1, .audio = false});
    auto subject = thumbnail_subject(cache, outside.string(), media);
    ASSERT_FALSE(subject);
    EXPECT_EQ(subject.error().message, "path not allowed: " + outside.string());
    // Even with a picture in the cache, as a file manager would have made it.
    auto place = thumbnail_place(cache, outside.string());
    ASSERT_TRUE(store_thumbnail({*place, 0, 0}, blank_png()));
    EXPECT_FALSE(served_thumbnail(cache, outside.string(), media));
}

TEST(PngTexts, CarriesTextChunksThroughAndReadsThemBack)
{
    auto png = with_png_texts(blank_png(), {{"Thumb::URI", "file:///a%20b.mp4"}, {"Thumb::MTime", "12"}});
    ASSERT_TRUE(png);
    EXPECT_EQ(png_texts(*png),
        (std::map<std::string, std::string>{{"Thumb::MTime", "12"}, {"Thumb::URI", "file:///a%20b.mp4"}}));
    EXPECT_FALSE(png_texts("GIF89a"));
    EXPECT_FALSE(png_texts(png->substr(0, png->size() - 5)));
    EXPECT_FALSE(with_png_texts("not a png", {}));
    EXPECT_FALSE(with_png_texts(blank_png(), {{"", "empty keyword"}}));
}

}  // namespace
}  // namespace snibo
