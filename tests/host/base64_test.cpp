#include <gtest/gtest.h>

#include <string>

#include "host/base64.h"

namespace snibo {
namespace {

TEST(Base64, PadsTheLastGroupAndKeepsEveryByte)
{
    // The examples of RFC 4648, then bytes that are not text.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xD8\xFF\x00\xFB\xEF\xBE", 7), "/9j/APvvvg=="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(base64_encode(bytes), text) << text;
}

}  // namespace
}  // namespace snibo
