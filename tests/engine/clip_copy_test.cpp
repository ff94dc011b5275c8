#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/clip_copy.h"
#include "support/frame_fixtures.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(ClipCopyArgs, ListElementForElement)
{
    ClipCopyRequest request{.input = "/videos/in.mp4",
        .output = "/clips/out.mkv",
        .start = "1499900us",
        .duration = "2000000us",
        .audio = Audio::Keep};
    EXPECT_EQ(clip_copy_args(request, {.start = "1000000us", .length = "2483333us"}),
        (Args{"-y", "-ss", "1000000us", "-t", "2483333us", "-i", "file:/videos/in.mp4", "-map", "0:v:0", "-map", "0:a?",
            "-c", "copy", "file:/clips/out.mkv"}));
    // Without sound only the video is mapped; a clip running to the end reads without a limit.
    request.audio = Audio::Drop;
    EXPECT_EQ(clip_copy_args(request, {.start = "0us", .length = {}}),
        (Args{"-y", "-ss", "0us", "-i", "file:/videos/in.mp4", "-map", "0:v:0", "-c", "copy", "file:/clips/out.mkv"}));
}

// Frames one thirtieth of a second apart in microseconds, as x264 orders two B-frames between
// references: shown I0 B1 B2 P3 B4 B5 P6, decoded I0 P3 B1 B2 P6 B4 B5 P9 B7 B8.
std::vector<Packet> two_b_frames(int leading_packets = 0)
{
    std::vector<Packet> packets;
    auto frame = [](int n) { return static_cast<std::int64_t>(std::llround(n * 1e6 / 30)); };
    for (int i = 0; i < leading_packets; ++i)
        packets.push_back({frame(i - leading_packets - 2), frame(i - leading_packets), false});
    const int shown[] = {0, 3, 1, 2, 6, 4, 5, 9, 7, 8};
    for (int i = 0; i < 10; ++i)
        packets.push_back({frame(i - 2), frame(shown[i]), i == 0});
    return packets;
}

TEST(ClipCopyStop, AfterTheWholeGroupHoldingTheLastFrameAsked)
{
    auto frame = [](int n) { return static_cast<std::int64_t>(std::llround(n * 1e6 / 30)); };
    struct Case {
        int leading_packets;
        std::int64_t end;
        std::optional<int> stop_after;  // the last packet read, counted from the key frame
    };
    const Case cases[] = {
        // Frames 0 to 3 asked: I0 P3 B1 B2 hold them all and nothing else.
        {0, frame(4) - 100, 3},
        // Frame 4 too: B4 needs P6, and B5 comes along, so that no frame shown is missing.
        {0, frame(5) - 100, 6},
        {0, frame(6) - 100, 6},
        // Packets before the key frame take no part.
        {3, frame(4) - 100, 3},
        // Only the key frame, for an end before it.
        {0, -5, 0},
        // The listing ends before the group is whole: read to the end.
        {0, frame(8) - 100, std::nullopt},
    };
    for (const auto& c : cases) {
        auto packets = two_b_frames(c.leading_packets);
        auto key = static_cast<std::size_t>(c.leading_packets);
        auto stop = copy_stop(packets, key, c.end);
        SCOPED_TRACE(c.end);
        ASSERT_EQ(stop.has_value(), c.stop_after.has_value());
        if (!stop)
            continue;
        auto last = key + static_cast<std::size_t>(*c.stop_after);
        EXPECT_GT(*stop, packets[last].dts);
        EXPECT_LT(*stop, packets[last + 1].dts);
    }
}

double probe_number(const fs::path& path, const std::string& stream, const std::string& entry)
{
    return std::strtod(test::run_ffprobe({"-select_streams", stream, "-show_entries", "stream=" + entry, "-of",
                                             "csv=p=0", path.string()})
                           .c_str(),
        nullptr);
}

// The MD5 of the first frame FFmpeg decodes, read from `seek` on.
std::string first_picture(const fs::path& path, const std::string& seek = "0")
{
    return test::run_command({"ffmpeg", "-nostdin", "-loglevel", "error", "-ss", seek, "-i", path.string(), "-map",
                                 "0:v:0", "-frames:v", "1", "-f", "md5", "-"})
        .output;
}

class ClipCopy : public ::testing::Test {
protected:
    test::TempDir dir;
    const FfmpegLocation ffmpeg{};
};

// Phone-like H.264 (three B-frames, a key frame every second) with sound, in MP4 and in MPEG-TS,
// whose clock starts near 1.4 s. The clip asked from 1.5 s for 2 s starts at the key frame at 1 s.
TEST_F(ClipCopy, StartsAtTheKeyFrameBeforeAndKeepsSoundInStep)
{
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-bf", "3", "-g", "30", "-keyint_min", "30",
        "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    for (std::string name : {"phone.mp4", "camera.ts"}) {
        SCOPED_TRACE(name);
        auto input = dir / name;
        test::make_video(input, {.width = 160, .height = 120, .seconds = 5, .extra_arguments = h264});
        auto output = dir / (name + ".clip.mp4");
        ASSERT_TRUE(vid_to_clip_copy(ffmpeg,
            {.input = input, .output = output, .start = "1499900us", .duration = "2000000us", .audio = Audio::Keep}));

        EXPECT_EQ(test::probe_stream_types(output), "video\naudio\n");
        EXPECT_NEAR(probe_number(output, "v:0", "start_time"), 0, 1e-6);
        // Sound starts with the picture, within one of its 1024-sample frames.
        EXPECT_NEAR(probe_number(output, "a:0", "start_time"), 0, 0.024);
        // The 0.5 s lead-in and the 2 s asked, and at most the rest of the group of three B-frames
        // that holds the last frame asked.
        auto duration = probe_number(output, "v:0", "duration");
        EXPECT_GE(duration, 2.5 - 1e-3);
        EXPECT_LE(duration, 2.5 + 3.01 / 30);
        EXPECT_NEAR(probe_number(output, "a:0", "duration"), 2.5, 0.1);

        // The first picture is the key frame's own, and every frame follows the one before.
        EXPECT_EQ(first_picture(output), first_picture(input, "1"));
        auto times = test::decoded_frame_times(output);
        ASSERT_GE(times.size(), 75u);
        for (std::size_t i = 0; i < times.size(); ++i)
            ASSERT_NEAR(times[i], static_cast<double>(i) / 30, 0.002) << i;
    }
}

TEST_F(ClipCopy, WithoutSoundFromTheStartAndPastTheEnd)
{
    auto input = dir / "in.mp4";
    test::make_video(input, {.width = 160, .height = 120, .seconds = 2, .extra_arguments = {"-g", "15"}});
    auto output = dir / "clip.mkv";
    ASSERT_TRUE(vid_to_clip_copy(
        ffmpeg, {.input = input, .output = output, .start = "0us", .duration = "9000000us", .audio = Audio::Drop}));
    EXPECT_EQ(test::probe_stream_types(output), "video\n");
    EXPECT_EQ(test::decoded_frame_times(output).size(), 60u);
    EXPECT_EQ(first_picture(output), first_picture(input));

    auto missing = vid_to_clip_copy(
        ffmpeg, {.input = dir / "none.mp4", .output = output, .start = "0us", .duration = "1us", .audio = Audio::Keep});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Source video does not exist");
}

}  // namespace
}  // namespace snibo
