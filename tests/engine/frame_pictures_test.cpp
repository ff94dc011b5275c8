#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/filmstrip.h"
#include "engine/frame_pictures.h"
#include "engine/frame_times.h"
#include "engine/still_export.h"
#include "support/frame_fixtures.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(FramePicturesArgs, TheStillsInputSideThenScaledJpegFiles)
{
    FramePicturesRequest request{
        .input = "/videos/in.mp4", .time = "1466666us", .count = 3, .width = 320, .height = 180};
    auto args = frame_pictures_args(request, InputSeek::direct(request.time), "/tmp/snibo-frames-x");
    EXPECT_EQ(args,
        (Args{"-hwaccel", "auto", "-an", "-vsync", "0", "-ss", "1466666us", "-i", "file:/videos/in.mp4", "-frames:v",
            "3", "-vf", "scale=320:180,setsar=1", "-c:v", "mjpeg", "-q:v", "2", "-f", "image2",
            "file:/tmp/snibo-frames-x/%03d.jpg"}));
    auto still = still_args({.input = request.input, .output = "/out.png", .time = request.time, .crop = {}},
        InputSeek::direct(request.time));
    EXPECT_EQ((Args{still.begin() + 1, still.begin() + 10}), (Args{args.begin(), args.begin() + 9}));
}

// The time text the interface sends for a listed frame: a tenth of a millisecond before it, in
// whole microseconds.
std::string time_text(double seconds)
{
    return std::to_string(std::max<long long>(0, static_cast<long long>(std::floor((seconds - 0.0001) * 1e6)))) + "us";
}

// A picture as 40 by 30 grey pixels, small enough to compare loosely.
constexpr std::size_t small_size = 40 * 30;
const Args small_grey = {"-vf", "scale=40:30,format=gray", "-f", "rawvideo", "pipe:1"};

std::string small_picture(const fs::path& path)
{
    Args argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-i", path};
    argv.insert(argv.end(), small_grey.begin(), small_grey.end());
    return test::run_command(argv).output;
}

// Every frame FFmpeg decodes from the video, in order.
std::vector<std::string> all_small_frames(const fs::path& path)
{
    Args argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-i", path, "-map", "0:v:0", "-vsync", "0"};
    argv.insert(argv.end(), small_grey.begin(), small_grey.end());
    auto bytes = test::run_command(argv).output;
    std::vector<std::string> frames;
    for (std::size_t at = 0; at + small_size <= bytes.size(); at += small_size)
        frames.push_back(bytes.substr(at, small_size));
    return frames;
}

// Mean absolute difference of two grey pictures of the same size.
double difference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
    return sum / static_cast<double>(a.size());
}

// The frame among all decoded ones that `picture` resembles most.
std::size_t closest_frame(const std::string& picture, const std::vector<std::string>& frames)
{
    std::size_t best = 0;
    for (std::size_t j = 1; j < frames.size(); ++j) {
        if (difference(picture, frames[j]) < difference(picture, frames[best]))
            best = j;
    }
    return best;
}

class FramePictures : public ::testing::Test {
protected:
    // Private folders are made under the test's own folder, where no other run makes any.
    FramePictures() : m_previous_temp(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "")
    {
        fs::create_directory(temp);
        ::setenv("TMPDIR", temp.c_str(), 1);
    }
    ~FramePictures() override
    {
        if (m_previous_temp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_previous_temp.c_str(), 1);
    }

    fs::path make(const std::string& name)
    {
        for (const auto& fixture : test::frame_fixtures()) {
            if (fixture.name == name)
                fixture.make(dir / name);
        }
        return dir / name;
    }
    bool temp_is_empty() const { return fs::is_empty(temp); }

    test::TempDir dir;
    const fs::path temp = dir / "temp";
    const FfmpegLocation ffmpeg{};

private:
    std::string m_previous_temp;
};

TEST_F(FramePictures, ShowTheListedFramesAsTheStillExportTakesThem)
{
    const std::vector<std::size_t> anywhere = {0, 7, 31};
    struct Case {
        std::string name;
        std::vector<std::size_t> first_frames;
    };
    const Case cases[] = {
        {"h264_b_frames.mp4", anywhere},
        {"h264_late_video.mp4", anywhere},
        {"h264_cut.mp4", anywhere},
        {"h264_variable_rate.mp4", anywhere},
        // Seeking this file to its first frames makes FFmpeg start decoding after the key frame
        // ("first frame is no keyframe"), which fails the still export there as well.
        {"mpeg4_b_frames.avi", {7, 31}},
        // Key frames every 20 frames: from one, just after one and deep into a group of pictures.
        {"h264.ts", {0, 20, 7, 37}},
        {"h264.m2ts", {20, 37}},
    };
    for (const auto& [name, first_frames] : cases) {
        SCOPED_TRACE(name);
        auto video = make(name);
        auto times = list_frame_times(ffmpeg, video);
        ASSERT_TRUE(times) << times.error().message;
        auto frames = all_small_frames(video);
        ASSERT_EQ(frames.size(), times->times.size());
        // Only the transport streams need their seeks aimed at key frames.
        auto seek = plan_input_seek(ffmpeg, video, time_text(times->times[first_frames.back()]));
        ASSERT_TRUE(seek);
        EXPECT_EQ(seek->skip.empty(), !name.ends_with("ts"));
        const int count = 3;
        for (auto first : first_frames) {
            SCOPED_TRACE("from frame " + std::to_string(first));
            auto pictures = frame_pictures(ffmpeg,
                {.input = video, .time = time_text(times->times[first]), .count = count, .width = 160, .height = 120});
            ASSERT_TRUE(pictures) << pictures.error().message;
            ASSERT_EQ(pictures->size(), std::size_t{count});
            for (int k = 0; k < count; ++k) {
                auto index = first + k;
                auto picture_file = dir / "picture.jpg", still_file = dir / "still.png";
                test::write_file(picture_file, (*pictures)[k]);
                auto picture = small_picture(picture_file);
                ASSERT_TRUE(vid_to_img(ffmpeg,
                    {.input = video,
                        .output = still_file,
                        .time = time_text(times->times[index]),
                        .crop = {"0", "0", "1", "1"}}));
                auto still = small_picture(still_file);
                EXPECT_EQ(closest_frame(picture, frames), index) << "picture " << k;
                EXPECT_EQ(closest_frame(still, frames), index) << "still " << k;
                EXPECT_LT(difference(picture, still), 2.0) << "picture " << k;
            }
        }
    }
    EXPECT_TRUE(temp_is_empty());
}

TEST_F(FramePictures, ExactSizeFewerNearTheEndNonePastIt)
{
    auto video = make("h264_b_frames.mp4");
    auto times = list_frame_times(ffmpeg, video);
    ASSERT_TRUE(times);
    auto last = times->times.back();
    struct Case {
        std::string time;
        std::size_t pictures;
    };
    const Case cases[] = {{"0us", 5}, {time_text(times->times[times->times.size() - 2]), 2}, {time_text(last + 1), 0}};
    for (const auto& c : cases) {
        auto pictures =
            frame_pictures(ffmpeg, {.input = video, .time = c.time, .count = 5, .width = 64, .height = 100});
        ASSERT_TRUE(pictures) << c.time << ": " << pictures.error().message;
        ASSERT_EQ(pictures->size(), c.pictures) << c.time;
        for (const auto& picture : *pictures) {
            EXPECT_TRUE(picture.starts_with("\xFF\xD8\xFF")) << c.time;
            test::write_file(dir / "picture.jpg", picture);
            EXPECT_EQ(test::probe_size(dir / "picture.jpg"), "64x100");
        }
    }
    EXPECT_TRUE(temp_is_empty());
}

TEST_F(FramePictures, RequestsThatFail)
{
    auto video = make("h264_b_frames.mp4");
    auto text = dir / "text.bin";
    test::write_file(text, "no video at all");
    struct Case {
        FramePicturesRequest request;
        std::string error;
    };
    const Case cases[] = {
        {{.input = video, .time = "0us", .count = 0, .width = 16, .height = 16}, "invalid count 0: expected 1 to 120"},
        {{.input = video, .time = "0us", .count = 121, .width = 16, .height = 16},
            "invalid count 121: expected 1 to 120"},
        {{.input = video, .time = "0us", .count = 1, .width = 0, .height = 16}, "invalid width 0: expected 1 to 8192"},
        {{.input = video, .time = "0us", .count = 1, .width = 16, .height = 8193},
            "invalid height 8193: expected 1 to 8192"},
        {{.input = dir / "missing.mp4", .time = "0us", .count = 1, .width = 16, .height = 16},
            "Source video does not exist"},
        {{.input = text, .time = "0us", .count = 1, .width = 16, .height = 16},
            "[error] file:" + text.string() + ": Invalid data found when processing input"},
        {{.input = video, .time = "soon", .count = 1, .width = 16, .height = 16},
            "[fatal] Invalid duration specification for ss: soon"},
    };
    for (const auto& c : cases) {
        auto pictures = frame_pictures(ffmpeg, c.request);
        ASSERT_FALSE(pictures) << c.error;
        EXPECT_EQ(pictures.error().message, c.error);
    }
    EXPECT_TRUE(temp_is_empty());
}

TEST(FilmstripArgs, AnInputSoughtToEachTimeAndAnOutputForEach)
{
    FilmstripRequest request{.input = "/videos/in.ts", .times = {"0us", "1466666us"}, .height = 48};
    auto args = filmstrip_args(request, {InputSeek::direct("0us"), {"1300000us", "-0.2", "1466666us"}}, "/tmp/f");
    const std::string scale = "scale=w='2*trunc(48*dar/2)':h=48,setsar=1";
    const Args output = {"-frames:v", "1", "-vf", scale, "-c:v", "mjpeg", "-q:v", "5", "-f", "image2", "-update", "1"};
    Args expected{"-threads", "1", "-an", "-sn", "-ss", "0us", "-i", "file:/videos/in.ts", "-threads", "1", "-an",
        "-sn", "-itsoffset", "-0.2", "-ss", "1300000us", "-i", "file:/videos/in.ts", "-map", "0:v:0"};
    expected.insert(expected.end(), output.begin(), output.end());
    expected.insert(expected.end(), {"file:/tmp/f/0.jpg", "-map", "1:v:0", "-ss", "1466666us"});
    expected.insert(expected.end(), output.begin(), output.end());
    expected.push_back("file:/tmp/f/1.jpg");
    EXPECT_EQ(args, expected);
}

// The strip's pictures are the frames a still export takes at their times, whatever the order of
// the times; a time past the last frame has none.
TEST_F(FramePictures, FilmstripShowsTheFrameAtEachTime)
{
    for (const std::string name : {"h264_b_frames.mp4", "h264_late_video.mp4", "mpeg4_b_frames.avi", "h264.ts"}) {
        SCOPED_TRACE(name);
        auto video = make(name);
        auto times = list_frame_times(ffmpeg, video);
        ASSERT_TRUE(times) << times.error().message;
        auto frames = all_small_frames(video);
        ASSERT_EQ(frames.size(), times->times.size());
        const std::vector<std::size_t> indexes = {31, 7, frames.size() - 1, 12};
        FilmstripRequest request{.input = video, .times = {}, .height = 30};
        for (auto index : indexes)
            request.times.push_back(time_text(times->times[index]));
        request.times.push_back(time_text(times->times.back() + 1));
        auto pictures = filmstrip_pictures(ffmpeg, request);
        ASSERT_TRUE(pictures) << pictures.error().message;
        ASSERT_EQ(pictures->size(), indexes.size() + 1);
        EXPECT_FALSE(pictures->back());
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            ASSERT_TRUE((*pictures)[k]) << k;
            test::write_file(dir / "strip.jpg", *(*pictures)[k]);
            EXPECT_EQ(test::probe_size(dir / "strip.jpg"), "40x30");
            EXPECT_EQ(closest_frame(small_picture(dir / "strip.jpg"), frames), indexes[k]) << "picture " << k;
        }
    }
    EXPECT_TRUE(temp_is_empty());

    const std::pair<FilmstripRequest, std::string> refused[] = {
        {{.input = dir / "h264_b_frames.mp4", .times = {}, .height = 30}, "invalid number of times 0: expected 1 to 8"},
        {{.input = dir / "h264_b_frames.mp4", .times = std::vector<std::string>(9, "0us"), .height = 30},
            "invalid number of times 9: expected 1 to 8"},
        {{.input = dir / "h264_b_frames.mp4", .times = {"0us"}, .height = 513},
            "invalid height 513: expected 1 to 512"},
        {{.input = dir / "missing.mp4", .times = {"0us"}, .height = 30}, "Source video does not exist"},
    };
    for (const auto& [request, error] : refused) {
        auto pictures = filmstrip_pictures(ffmpeg, request);
        ASSERT_FALSE(pictures) << error;
        EXPECT_EQ(pictures.error().message, error);
    }
}

}  // namespace
}  // namespace snibo
