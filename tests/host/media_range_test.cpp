#include <gtest/gtest.h>

#include "host/media_range.h"

namespace snibo {
namespace {

TEST(MediaRange, AnswersEachFormOfRangeAgainstTheFileSize)
{
    struct Case {
        std::optional<std::string_view> header;
        std::uint64_t size;
        int status;
        std::uint64_t offset, length;
        std::string content_range;
    };
    const Case cases[] = {
        {std::nullopt, 1000, 200, 0, 1000, ""},
        {std::nullopt, 0, 200, 0, 0, ""},
        {"bytes=0-99", 1000, 206, 0, 100, "bytes 0-99/1000"},
        {"bytes=500-500", 1000, 206, 500, 1, "bytes 500-500/1000"},
        {"bytes=900-5000", 1000, 206, 900, 100, "bytes 900-999/1000"},  // end clamped
        {"bytes=0-", 1000, 206, 0, 1000, "bytes 0-999/1000"},           // a player's first request
        {"bytes=999-", 1000, 206, 999, 1, "bytes 999-999/1000"},
        {"bytes=-100", 1000, 206, 900, 100, "bytes 900-999/1000"},
        {"bytes=-5000", 1000, 206, 0, 1000, "bytes 0-999/1000"},
        {" bytes=10-19 ", 1000, 206, 10, 10, "bytes 10-19/1000"},
        {"bytes= 10-19", 1000, 206, 10, 10, "bytes 10-19/1000"},
        {"bytes=10-19, 30-39", 1000, 206, 10, 10, "bytes 10-19/1000"},  // first range only
        {"bytes=6000000000-6000000009", 8000000000, 206, 6000000000, 10, "bytes 6000000000-6000000009/8000000000"},
        // Not satisfiable.
        {"bytes=1000-", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=1000-2000", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=-0", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=0-", 0, 416, 0, 0, "bytes */0"},
        {"bytes=-10", 0, 416, 0, 0, "bytes */0"},
        // Malformed.
        {"bytes=20-10", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=-", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=abc-", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=1-2-3", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=+1-2", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=--5", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=0x10-", 1000, 416, 0, 0, "bytes */1000"},
        {"bytes=99999999999999999999-", 1000, 416, 0, 0, "bytes */1000"},
        {"items=0-5", 1000, 416, 0, 0, "bytes */1000"},
        {"", 1000, 416, 0, 0, "bytes */1000"},
    };
    for (const auto& c : cases) {
        auto range = resolve_range(c.header, c.size);
        std::string label = std::string(c.header.value_or("(none)")) + " of " + std::to_string(c.size);
        EXPECT_EQ(range.status, c.status) << label;
        EXPECT_EQ(range.offset, c.offset) << label;
        EXPECT_EQ(range.length, c.length) << label;
        EXPECT_EQ(range.content_range, c.content_range) << label;
    }
}

}  // namespace
}  // namespace snibo
