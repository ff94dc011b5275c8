// The reader of request lines and page messages, against the texts that once crashed or fooled
// it, and against a few seconds of seeded random damage to real request lines.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "host/json_reader.h"
#include "host/request_line.h"

namespace snibo {
namespace {

using nlohmann::json;

std::string nested(std::size_t depth, const std::string& inner = "1")
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonReader, RefusesWhatTheLibraryWouldMisreadOrOverflowOn)
{
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {nested(max_json_depth + 1), "nested deeper than 128 levels"},
        {nested(70'000), "nested deeper than 128 levels"},
        {"{\"a\":" + nested(200) + "}", "nested deeper than 128 levels"},
        {"[1e400]", "a number out of range at byte"},
        {"{\"id\": -1e999, \"cmd\": \"filestat\"}", "a number out of range at byte"},
        {std::string("{\"cmd\": \"filestat\"}") + '\0' + " trailing", "a NUL byte at byte 19"},
        {std::string("{\"cmd\": \"file") + '\0' + "stat\"}", "a NUL byte at byte 13"},
        {"{\"cmd\": ", "not valid JSON at byte"},
        {"{} {}", "not valid JSON at byte"},
        {"\xc3\x28", "not valid JSON at byte"},
        {"", "not valid JSON at byte 0"},
    };
    for (const auto& c : cases) {
        auto value = read_json(c.text);
        ASSERT_FALSE(value) << c.text.substr(0, 80);
        EXPECT_TRUE(value.error().message.starts_with(c.error)) << value.error().message;
        EXPECT_EQ(value.error().message.find("json.exception"), std::string::npos);
    }
    EXPECT_EQ(*read_json(nested(max_json_depth)), json::parse(nested(max_json_depth)));
    EXPECT_EQ(*read_json(R"({"a": [1, {"b": null}], "c": "\u0000"})"),
        (json{{"a", {1, {{"b", nullptr}}}}, {"c", std::string(1, '\0')}}));
}

TEST(JsonReader, FindsAMembersTextAsWritten)
{
    std::string text = R"( { "args": {"id": 1, "x": "}\"{"}, "i\u0064" : 123456789012345678901234567890 , "z": [] } )";
    EXPECT_EQ(member_text(text, "id"), "123456789012345678901234567890");
    EXPECT_EQ(member_text(text, "args"), R"({"id": 1, "x": "}\"{"})");
    EXPECT_EQ(member_text(text, "z"), "[]");
    EXPECT_EQ(member_text(text, "x"), std::nullopt);
    // The last of two counts, as in the value read.
    EXPECT_EQ(member_text(R"({"id": "first", "id": ["second", {"a": "]"}]})", "id"), R"(["second", {"a": "]"}])");
    EXPECT_EQ(member_text("[1]", "id"), std::nullopt);
}

TEST(RequestLine, ReadsTheIdAsWrittenAndRefusesWhatIsNoRequest)
{
    auto line = read_request_line(R"({"id": 18446744073709551616123, "cmd": "filestat", "args": {"filename": "/"}})");
    EXPECT_EQ(line.id, "18446744073709551616123");
    ASSERT_TRUE(line.request);
    EXPECT_EQ(line.request->name, "filestat");
    EXPECT_EQ(line.request->arguments, (json{{"filename", "/"}}));

    struct Case {
        std::string line;
        std::string id;
        std::string error;
    } cases[] = {
        {"{\"id\": " + nested(70'000) + ", \"cmd\": \"filestat\"}", "null", "malformed request: nested deeper"},
        {R"({"id": 3, "cmd": "filestat", "args": {"filename": 1e400}})", "null",
            "malformed request: a number out of range"},
        {std::string("{\"id\": 4, \"cmd\": \"filestat\"}") + '\0' + "{", "null", "malformed request: a NUL byte"},
        {"[1]", "null", "malformed request: not a JSON object"},
        {R"({"id": {"a": [1]}, "cmd": 7})", R"({"a": [1]})", "malformed request: \"cmd\" is not a string"},
        {R"({"id": 5})", "5", "malformed request: no \"cmd\""},
    };
    for (const auto& c : cases) {
        auto read = read_request_line(c.line);
        EXPECT_EQ(read.id, c.id) << c.line.substr(0, 80);
        ASSERT_FALSE(read.request) << c.line.substr(0, 80);
        EXPECT_TRUE(read.request.error().message.starts_with(c.error)) << read.request.error().message;
    }
}

// Real request lines, cut, spliced, repeated and sprinkled with the bytes and tokens that matter
// to a JSON reader. Every outcome must be a request or a "malformed request" error, and the id
// given back must be JSON that reads as the id in the value.
std::string damaged(std::mt19937& random, const std::vector<std::string>& corpus)
{
    static const std::vector<std::string> tokens = {"{", "}", "[", "]", "\"", "\\", ",", ":", std::string(1, '\0'),
        "\xff", "\xc3", "1e400", "-1e999", "123456789012345678901234567890", "\\u0000", "\\ud800", "null", "true", "0.",
        "-", " ", "\"id\":", "\"cmd\":", "\"args\":", nested(300), std::string(150, '{')};
    auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size)(random); };
    std::string text = corpus[pick(corpus.size() - 1)];
    for (std::size_t edits = 1 + pick(4); edits > 0; --edits) {
        std::size_t at = pick(text.size());
        switch (pick(4)) {
        case 0:
            text.insert(at, tokens[pick(tokens.size() - 1)]);
            break;
        case 1:
            text.erase(at, pick(8));
            break;
        case 2:
            text.insert(at, 1, static_cast<char>(pick(255)));
            break;
        case 3:
            text.insert(at, text.substr(pick(text.size()), pick(40)));
            break;
        default:
            text.resize(at);
            break;
        }
    }
    return text;
}

TEST(RequestLine, SurvivesSeededRandomDamage)
{
    const std::vector<std::string> corpus = {
        R"({"id": 1, "cmd": "filestat", "args": {"filename": "/etc/hostname"}})",
        R"({"id": "a\"b", "cmd": "vid_to_clip", "args": {"input": "in.mp4", "output": "out.mp4", "start": "0us", "duration": "1us", "audio": true, "x": "0", "y": "0", "w": "1", "h": "1"}})",
        R"({"cmd": "showfile", "id": [1, {"k": [2.5e-3, null]}], "args": {"filename": "/tmp/a b"}})",
        R"( {"id":18446744073709551617,"cmd":"is_ffmpeg_installed"} )",
    };
    std::mt19937 random(20261217);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::size_t lines = 0;
    for (; std::chrono::steady_clock::now() < until; ++lines) {
        auto line = damaged(random, corpus);
        auto read = read_request_line(line);
        if (!read.request) {
            ASSERT_TRUE(read.request.error().message.starts_with("malformed request: ")) << line;
        }
        auto id = read_json(read.id);
        ASSERT_TRUE(id) << line;
        if (auto value = read_json(line); value && value->is_object() && value->contains("id")) {
            ASSERT_EQ(*id, value->at("id")) << line;
        }
        // What goes back out can always be written.
        if (read.request)
            read.request->arguments.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    EXPECT_GT(lines, 0u);
}

}  // namespace
}  // namespace snibo
