#include <gtest/gtest.h>

#include "host/media_url.h"

namespace snibo {
namespace {

constexpr std::string_view token = "0123456789abcdef0123456789abcdef";

TEST(MediaUrl, EncodesEveryByteButTheUnreservedOnesAndDecodesBack)
{
    std::string path = "/home/a/My clip (1) é%2F+?#&.mp4";
    EXPECT_EQ(media_url_path(token, path),
        "/0123456789abcdef0123456789abcdef/%2Fhome%2Fa%2FMy%20clip%20%281%29%20%C3%A9%252F%2B%3F%23%26.mp4");
    auto request = read_media_request(media_url_path(token, path), token);
    EXPECT_EQ(request.outcome, MediaRequest::Outcome::File);
    EXPECT_EQ(request.file_path, path);
}

TEST(MediaUrl, RefusesMalformedEscapesAndEncodedNul)
{
    for (std::string_view text : {"%", "%4", "a%zz", "%g0", "%00", "a%00b"})
        EXPECT_FALSE(percent_decode(text)) << text;
    EXPECT_EQ(percent_decode("%2e%2E%2f+"), "../+");
}

TEST(MediaUrl, ReadsTheRequestPathOnlyUnderTheToken)
{
    using Outcome = MediaRequest::Outcome;
    const std::string prefix = "/" + std::string(token) + "/";
    struct Case {
        std::string request_path;
        Outcome outcome;
        std::string file_path;
    };
    const Case cases[] = {
        {prefix + "%2Fa%2Fb.mp4", Outcome::File, "/a/b.mp4"},
        {prefix + "/a/b.mp4", Outcome::File, "/a/b.mp4"},  // plain slashes serve as well
        {prefix + "%2Fa%2F..%2F..%2Fetc%2Fpasswd", Outcome::File, "/a/../../etc/passwd"},  // the scope resolves it
        {prefix + "..%2Fetc%2Fpasswd", Outcome::Malformed, ""},                            // not absolute
        {prefix + "%252Fetc%252Fpasswd", Outcome::Malformed, ""},                          // decoded once only
        {prefix + "%2Fa%00.mp4", Outcome::Malformed, ""},
        {prefix + "%2Fa%G1", Outcome::Malformed, ""},
        {prefix, Outcome::Malformed, ""},
        {"/" + std::string(token), Outcome::WrongToken, ""},
        {"/0123456789ABCDEF0123456789ABCDEF/%2Fa", Outcome::WrongToken, ""},
        {"/0123456789abcdef0123456789abcde/%2Fa", Outcome::WrongToken, ""},
        {"/%2Fa%2Fb.mp4", Outcome::WrongToken, ""},
        {"/", Outcome::WrongToken, ""},
        {"", Outcome::Malformed, ""},
    };
    for (const auto& c : cases) {
        auto request = read_media_request(c.request_path, token);
        EXPECT_EQ(request.outcome, c.outcome) << c.request_path;
        EXPECT_EQ(request.file_path, c.file_path) << c.request_path;
    }
}

}  // namespace
}  // namespace snibo
