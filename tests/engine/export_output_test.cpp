#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "engine/export_output.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

TEST(SequencePattern, OneNumberFieldAsFfmpegReadsIt)
{
    const std::pair<const char*, std::optional<std::pair<std::string, std::string>>> cases[] = {
        {"frame%d.png", std::pair{"frame", ".png"}},
        {"frame%04d.png", std::pair{"frame", ".png"}},
        {"%d", std::pair{"", ""}},
        {"100%%_%d.png", std::pair{"100%_", ".png"}},
        {"plain.png", std::nullopt},
        {"50%%.png", std::nullopt},
        {"a%d_%d.png", std::nullopt},
        {"a%x.png", std::nullopt},
        {"a%", std::nullopt},
    };
    for (const auto& [name, parts] : cases) {
        auto pattern = sequence_pattern(name);
        ASSERT_EQ(pattern.has_value(), parts.has_value()) << name;
        if (pattern) {
            EXPECT_EQ(pattern->prefix, parts->first) << name;
            EXPECT_EQ(pattern->suffix, parts->second) << name;
        }
    }
}

TEST(ExportOutput, ASingleFileReplacesTheChosenOneOnlyWhenWhole)
{
    test::TempDir dir;
    auto chosen = dir / "clip.mp4";
    test::write_file(chosen, "old");

    // Failed: the old file stays, nothing else is left.
    auto failed = ExportOutput::prepare(chosen, true);
    fs::path hidden = failed.ffmpeg_path();
    EXPECT_EQ(hidden.parent_path(), dir.path());
    EXPECT_EQ(hidden.extension(), ".mp4");
    EXPECT_TRUE(hidden.filename().string().starts_with("."));
    test::write_file(hidden, "half");
    failed.discard();
    EXPECT_EQ(test::read_file(chosen), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Written nothing (an FFmpeg that failed at once): nothing moves.
    EXPECT_TRUE(ExportOutput::prepare(chosen, true).commit());
    EXPECT_EQ(test::read_file(chosen), "old");

    // Succeeded: the new file takes the name.
    auto done = ExportOutput::prepare(chosen, true);
    EXPECT_NE(done.ffmpeg_path(), hidden.string());
    test::write_file(done.ffmpeg_path(), "new");
    EXPECT_TRUE(done.commit());
    EXPECT_EQ(test::read_file(chosen), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ExportOutput, ALinkKeepsPointingAtTheFileItNames)
{
    test::TempDir dir;
    fs::create_directory(dir / "real");
    test::write_file(dir / "real" / "still.png", "old");
    fs::create_symlink(dir / "real" / "still.png", dir / "still.png");
    auto output = ExportOutput::prepare(dir / "still.png", false);
    EXPECT_EQ(fs::path(output.ffmpeg_path()).parent_path(), dir / "real");
    test::write_file(output.ffmpeg_path(), "new");
    EXPECT_TRUE(output.commit());
    EXPECT_TRUE(fs::is_symlink(dir / "still.png"));
    EXPECT_EQ(test::read_file(dir / "real" / "still.png"), "new");
}

TEST(ExportOutput, ASequenceIsWrittenInPlaceAndOnlyItsOwnFilesAreRemoved)
{
    test::TempDir dir;
    test::write_file(dir / "frame1.png", "kept");
    test::write_file(dir / "frame2.png", "overwritten");
    test::write_file(dir / "frame.png", "not numbered");
    test::write_file(dir / "other3.png", "other");

    auto output = ExportOutput::prepare(dir / "frame%d.png", true);
    EXPECT_EQ(output.ffmpeg_path(), (dir / "frame%d.png").string());
    test::write_file(dir / "frame2.png", "new two");
    test::write_file(dir / "frame3.png", "new three");
    output.discard();

    EXPECT_TRUE(fs::exists(dir / "frame1.png"));
    EXPECT_FALSE(fs::exists(dir / "frame2.png"));
    EXPECT_FALSE(fs::exists(dir / "frame3.png"));
    EXPECT_TRUE(fs::exists(dir / "frame.png"));
    EXPECT_TRUE(fs::exists(dir / "other3.png"));

    // A still's name is one file, whatever it looks like.
    auto still = ExportOutput::prepare(dir / "frame%d.png", false);
    EXPECT_NE(still.ffmpeg_path(), (dir / "frame%d.png").string());
}

}  // namespace
}  // namespace snibo
