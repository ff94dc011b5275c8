/*
 * Checks how sound is reduced to one loudness value per column, first on plain numbers, then on
 * videos made with FFmpeg. The videos cover sound that stops halfway, a missing sound track and
 * parts joined by copying; a missing file comes last. The tones peak at 0.125, so a column can be
 * judged by its value alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/waveform.h"
#include "support/support.h"

namespace snibo {
namespace {

TEST(ColumnPeaks, TheLoudestOfEachEqualPart)
{
    // Six values in three columns pair up as (0.1, 0.5), (0.2, 0.3) and (0.9, 0.4).
    EXPECT_EQ(column_peaks({0.1, 0.5, 0.2, 0.3, 0.9, 0.4}, 3), (std::vector<double>{0.5, 0.3, 0.9}));
    // More columns than peaks: the columns between them stay silent.
    EXPECT_EQ(column_peaks({0.1, 0.5}, 4), (std::vector<double>{0.1, 0, 0.5, 0}));
    EXPECT_EQ(column_peaks({}, 2), (std::vector<double>{0, 0}));
}

// A second of FFmpeg's sine (an eighth of full scale) and a second of silence, under a picture.
TEST(Waveform, LoudThenSilentAndNothingWithoutSound)
{
    test::TempDir dir;
    auto video = dir / "half.mp4";
    test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=2", "-f", "lavfi", "-i",
        "sine=frequency=440:duration=1,apad=whole_dur=2", "-c:a", "aac", "-pix_fmt", "yuv420p", "-shortest",
        video.string()});
    auto peaks = waveform_peaks({}, video, 10);
    ASSERT_TRUE(peaks) << peaks.error().message;
    ASSERT_EQ(peaks->size(), 10u);
    // Each column covers 0.2 seconds and the tone stops at 1.0. Columns 4 and 5 touch that edge,
    // where the lossy codec may smear the sound, so they are left unchecked.
    for (int column : {0, 1, 2, 3})
        EXPECT_NEAR((*peaks)[column], 0.125, 0.02) << column;
    for (int column : {6, 7, 8, 9})
        EXPECT_LT((*peaks)[column], 0.01) << column;

    auto silent = dir / "silent.mp4";
    test::make_video(silent, {.width = 160, .height = 120, .seconds = 1, .audio = false});
    auto none = waveform_peaks({}, silent, 10);
    ASSERT_TRUE(none) << none.error().message;
    // No sound track counts as success with an empty result, not as ten zeros.
    EXPECT_TRUE(none->empty());

    // Six parts joined without re-encoding: the sound's times step back at the joints.
    auto part = dir / "part.mp4";
    test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=1.3", "-f", "lavfi", "-i",
        "sine=frequency=440:duration=1.3", "-c:a", "aac", "-pix_fmt", "yuv420p", "-shortest", part.string()});
    std::string parts;
    for (int i = 0; i < 6; ++i)
        parts += "file '" + part.string() + "'\n";
    test::write_file(dir / "parts.txt", parts);
    auto joined = dir / "joined.mp4";
    test::run_ffmpeg({"-f", "concat", "-safe", "0", "-i", (dir / "parts.txt").string(), "-c", "copy", joined.string()});
    auto steady = waveform_peaks({}, joined, 6);
    ASSERT_TRUE(steady) << steady.error().message;
    // About 7.8 seconds over six columns: sound lost or put in the wrong place would show as a
    // quiet column.
    for (double peak : *steady)
        EXPECT_NEAR(peak, 0.125, 0.02);

    auto missing = waveform_peaks({}, dir / "missing.mp4", 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Source video does not exist");
}

}  // namespace
}  // namespace snibo
