/*
 * Runs the generated patterns through fnmatch, so the cases judge which names a filter shows, not
 * just how its pattern is spelled.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include "host/file_filter.h"

namespace snibo {
namespace {

// The dialogs match names as fnmatch does without flags: "*" takes a leading dot too.
bool shows(std::string_view extension, const char* name)
{
    return ::fnmatch(file_filter_pattern(extension).c_str(), name, 0) == 0;
}

TEST(FileFilter, MatchesTheExtensionInAnyCaseAndStarMatchesEveryName)
{
    struct Case {
        std::string_view extension;
        const char* name;
        bool shown;
    };
    // A pattern must cover the whole name: "clip.mp4.part" goes on after the extension, and "mp4"
    // has no dot before it.
    const Case cases[] = {
        {"mp4", "clip.mp4", true},
        {"mp4", "CLIP.MP4", true},
        {"mp4", "clip.Mp4", true},
        {"mp4", "clip.mp4.part", false},
        {"mp4", "mp4", false},
        {"webm", "a.b.webm", true},
        {"*", "clip.mp4", true},
        {"*", "README", true},
        {"*", ".hidden", true},
        {"*", "no dot at all", true},
    };
    for (const auto& [extension, name, shown] : cases)
        EXPECT_EQ(shows(extension, name), shown) << extension << " " << name;
    // Each letter becomes a set of both cases; the digit stays.
    EXPECT_EQ(file_filter_pattern("mp4"), "*.[mM][pP]4");
}

}  // namespace
}  // namespace snibo
