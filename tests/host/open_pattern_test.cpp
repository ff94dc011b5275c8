#include <gtest/gtest.h>

#include "host/open_pattern.h"

namespace snibo {
namespace {

TEST(OpenPattern, AdmitsTheFiveSchemesFollowedByAWordCharacterAndMore)
{
    struct Case {
        std::string_view target;
        bool admitted;
    };
    const Case cases[] = {
        {"file:///Users/a/clip.mp4", true},
        {"file:///a b", true},
        {"https://example.com/x", true},
        {"http://localhost:1420", true},
        {"mailto:someone@example.com", true},
        {"tel:0123", true},
        {"https://ab", true},
        {"https://a/", true},
        {"https://", false},
        {"https://x", false},  // one more character is needed after the word character
        {"https:///x", false},
        {"https://-x", false},
        // Letters and digits of every script are word characters; other characters are not.
        {"https://é.example", true},
        {"file:///Видео/clip.mp4", true},
        {"file:///日本/clip.mp4", true},
        {"mailto:ünal@example.com", true},
        {"file:///٣/clip.mp4", true},
        {"https://é", false},
        {"https://\u00a0x", false},  // a no-break space
        {"https://\u2028x", false},  // a line separator
        {"https://\xc3x", false},    // broken UTF-8
        {"https://\xe9x", false},
        // The whole text must match: a line break anywhere ends it early.
        {"https://a\n", false},
        {"https://ab\njavascript:alert(1)", false},
        {"file:///home/a\n/etc/passwd", false},
        {"https://ab\r\n", false},
        {"file://relative/clip.mp4", false},
        {"HTTPS://example.com", false},
        {"javascript:alert(1)", false},
        {" https://example.com", false},
        {"ftp://example.com", false},
        {"", false},
        {std::string_view("https://ok\0javascript:x", 23), false},
    };
    for (const auto& [target, admitted] : cases)
        EXPECT_EQ(open_target_allowed(target), admitted) << target;
}

}  // namespace
}  // namespace snibo
