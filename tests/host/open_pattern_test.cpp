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
        {"https://é.example", false},  // not an ASCII word character
        {"https://a\n", false},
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
