#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/frame_lines.h"
#include "engine/frame_times.h"
#include "support/frame_fixtures.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

// Lines as this machine's FFmpeg wrote them.
TEST(FrameLines, FramecrcPackets)
{
    struct Case {
        std::string line;
        std::optional<std::int64_t> dts, pts;
        unsigned flags;
        bool discarded;
    };
    const Case cases[] = {
        // A key frame carries no flags text.
        {"0,      -1024,          0,      512,     3105, 0xd8629bfa", -1024, 0, 1, false},
        {"0,       -512,       2048,      512,     1261, 0x9e137595, F=0x0", -512, 2048, 0, false},
        // Before an MP4 edit list's start: decoded, never shown.
        {"0,     -16384,     -15360,      512,     3105, 0xd8629bfa, F=0x5", -16384, -15360, 5, true},
        {"0,     -15872,     -13312,      512,     1261, 0x9e137595, F=0x4", -15872, -13312, 4, true},
        // MPEG-TS side data after the flags, or in their place.
        {"0,     126000,     132000,     3000,     3150, 0xea10a663, S=1,        1", 126000, 132000, 1, false},
        {"0,     129000,     144000,     3000,     1267, 0xe6ce75a3, F=0x0, S=1,        1", 129000, 144000, 0, false},
        // MPEG-4 Part 2 in AVI: no presentation time.
        {"0,          0, -9223372036854775808,        1,     6301, 0x24d43675", 0, std::nullopt, 1, false},
    };
    for (const auto& c : cases) {
        auto packet = parse_framecrc_packet(c.line);
        ASSERT_TRUE(packet) << c.line;
        EXPECT_EQ(packet->dts, c.dts) << c.line;
        EXPECT_EQ(packet->pts, c.pts) << c.line;
        EXPECT_EQ(packet->flags, c.flags) << c.line;
        EXPECT_EQ(packet->discarded(), c.discarded) << c.line;
    }
    for (std::string line : {"#tb 0: 1/15360", "#extradata 0:       46, 0x385e0f88", "#software: Lavf59.27.100", "",
             "0,      -1024,          0,      512", "0, x, 0, 512, 3105, 0xd8629bfa", "0, 0, 0, 512, 3105, 0x1, F=0xZ"})
        EXPECT_FALSE(parse_framecrc_packet(line)) << line;
}

TEST(FrameLines, TimeBasesOfBothOutputs)
{
    auto packets = parse_framecrc_time_base("#tb 0: 1/15360");
    ASSERT_TRUE(packets);
    EXPECT_EQ(packets->numerator, 1);
    EXPECT_EQ(packets->denominator, 15360);
    EXPECT_DOUBLE_EQ(packets->seconds(25600), 25600.0 / 15360);
    auto decoded = parse_showinfo_time_base(
        "[Parsed_showinfo_0 @ 0x5586a6d71080] [info] config in time_base: 1/1200000, frame_rate: 25/1");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->denominator, 1200000);
    EXPECT_FALSE(parse_showinfo_time_base(
        "[Parsed_showinfo_0 @ 0x5586a6d71080] [info] config out time_base: 0/0, frame_rate: 0/0"));
    EXPECT_FALSE(parse_framecrc_time_base("#tb 0: 0/0"));
    EXPECT_FALSE(parse_framecrc_time_base("#media_type 0: video"));
}

TEST(FrameLines, StartTimeFromTheInputsDurationLine)
{
    EXPECT_EQ(parse_start_microseconds("[info]   Duration: 00:00:02.01, start: 1.455756, bitrate: 596 kb/s"), 1455756);
    EXPECT_EQ(parse_start_microseconds("[info]   Duration: 00:00:02.00, start: 0.000000, bitrate: 136 kb/s"), 0);
    EXPECT_EQ(parse_start_microseconds("  Duration: 00:00:03.00, start: -0.066667, bitrate: 295 kb/s"), -66667);
    // A raw stream has no start time: FFmpeg counts it from zero.
    EXPECT_FALSE(parse_start_microseconds("[info]   Duration: N/A, bitrate: N/A"));
    EXPECT_FALSE(parse_start_microseconds("[info]     comment         : Duration: 1, start: 5.000000, x"));
    EXPECT_FALSE(parse_start_microseconds("[info]     Chapter #0:0: start 0.000000, end 1.000000"));
}

TEST(FrameLines, ShowinfoFrameTimes)
{
    EXPECT_EQ(
        parse_showinfo_pts("[Parsed_showinfo_0 @ 0x55e30d5ae200] [info] n:   1 pts:  48000 pts_time:0.04    pos:     "
                           "4935 fmt:yuv420p sar:1/1 s:160x120 i:P iskey:0 type:B checksum:90E4BF04"),
        48000);
    EXPECT_EQ(parse_showinfo_pts("[Parsed_showinfo_0 @ 0x5586a6d71080] [info] n:   0 pts:      0 pts_time:0       pos:"
                                 "       48 fmt:yuv420p sar:1/1 s:160x120 i:P iskey:1 type:I"),
        0);
    EXPECT_FALSE(parse_showinfo_pts("[Parsed_showinfo_0 @ 0x1] [info] n:   0 pts:NOPTS pts_time:NOPTS pos: 48"));
    EXPECT_FALSE(parse_showinfo_pts("[Parsed_showinfo_0 @ 0x1] [info]   side data - User Data Unregistered:"));
    EXPECT_FALSE(parse_showinfo_pts("[info] frame=    1 fps=0.0 q=-0.0 size=N/A time=00:00:00.00 bitrate=N/A"));
}

class FrameTimes : public ::testing::Test {
protected:
    test::TempDir dir;
    const FfmpegLocation ffmpeg{};
};

TEST_F(FrameTimes, EqualTheTimesOfTheFramesFfmpegDecodes)
{
    for (const auto& fixture : test::frame_fixtures()) {
        SCOPED_TRACE(fixture.name);
        auto path = dir / fixture.name;
        fixture.make(path);
        auto listed = list_frame_times(ffmpeg, path);
        ASSERT_TRUE(listed) << listed.error().message;
        auto decoded = test::decoded_frame_times(path);
        ASSERT_GT(decoded.size(), 40u);
        ASSERT_EQ(listed->times.size(), decoded.size());
        for (std::size_t i = 0; i < decoded.size(); ++i)
            ASSERT_NEAR(listed->times[i], decoded[i], 1e-6) << "frame " << i;
    }
}

TEST_F(FrameTimes, FixturesShowWhatTheyStandFor)
{
    // Without these the listing's test would pass on easier videos than users have.
    auto late = dir / "late.mp4", varying = dir / "varying.mp4", stream = dir / "stream.ts";
    for (const auto& fixture : test::frame_fixtures()) {
        if (fixture.name == "h264_late_video.mp4")
            fixture.make(late);
        if (fixture.name == "h264_variable_rate.mp4")
            fixture.make(varying);
        if (fixture.name == "h264.ts")
            fixture.make(stream);
    }
    EXPECT_EQ(test::run_ffprobe({"-show_entries", "stream=codec_type,start_time", "-of", "csv=p=0", late}),
        "video,0.200000\naudio,0.000000\n");
    auto times = list_frame_times(ffmpeg, varying);
    ASSERT_TRUE(times);
    EXPECT_NE(
        std::round((times->times[1] - times->times[0]) * 1000), std::round((times->times[2] - times->times[1]) * 1000));
    EXPECT_GT(std::stod(test::run_ffprobe({"-show_entries", "format=start_time", "-of", "csv=p=0", stream})), 1.0);
}

// Key frames every half second, in MP4 and in MPEG-TS, whose clock starts past zero.
TEST_F(FrameTimes, NameTheKeyFrames)
{
    for (std::string name : {"keys.mp4", "keys.ts"}) {
        SCOPED_TRACE(name);
        test::make_video(dir / name,
            {.width = 160,
                .height = 120,
                .seconds = 2,
                .extra_arguments = {
                    "-c:v", "libx264", "-bf", "3", "-g", "15", "-keyint_min", "15", "-sc_threshold", "0"}});
        auto listed = list_frame_times(ffmpeg, dir / name);
        ASSERT_TRUE(listed) << listed.error().message;
        ASSERT_EQ(listed->keys.size(), 4u);
        for (std::size_t i = 0; i < listed->keys.size(); ++i)
            EXPECT_DOUBLE_EQ(listed->keys[i], listed->times[i * 15]);
        EXPECT_NEAR(listed->keys[1] - listed->keys[0], 0.5, 1e-6);
    }
}

TEST_F(FrameTimes, InputsWithoutFramesToList)
{
    auto sound = dir / "sound.m4a", text = dir / "text.bin";
    test::run_ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", sound});
    test::write_file(text, "no video at all");
    struct Case {
        fs::path input;
        std::string error;
    };
    const Case cases[] = {
        {sound, "no video stream"},
        {dir / "missing.mp4", "Source video does not exist"},
        {text, "[error] file:" + text.string() + ": Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        auto times = list_frame_times(ffmpeg, c.input);
        ASSERT_FALSE(times) << c.input;
        EXPECT_EQ(times.error().message, c.error);
    }
}

}  // namespace
}  // namespace snibo
