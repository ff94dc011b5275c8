#include <gtest/gtest.h>

#include "host/command_arguments.h"

namespace snibo {
namespace {

using nlohmann::json;

TEST(CommandArguments, ReadsTextsAndBooleans)
{
    auto arguments = json::parse(R"({"input": "/v/a.mp4", "audio": false, "unused": 1})");
    auto input = string_argument(arguments, "vid_to_clip", "input");
    ASSERT_TRUE(input);
    EXPECT_EQ(*input, "/v/a.mp4");
    auto audio = boolean_argument(arguments, "vid_to_clip", "audio");
    ASSERT_TRUE(audio);
    EXPECT_FALSE(*audio);
}

TEST(CommandArguments, NamesTheMissingKeyAlsoWhenTheArgumentsAreNoObject)
{
    for (const char* arguments : {"{}", R"({"Filename": "a"})", "null", "[\"filename\"]", "\"filename\"", "3"}) {
        auto value = string_argument(json::parse(arguments), "filestat", "filename");
        ASSERT_FALSE(value) << arguments;
        EXPECT_EQ(value.error().message,
            "invalid args `filename` for command `filestat`: command filestat missing required key filename")
            << arguments;
    }
}

TEST(CommandArguments, DescribesWronglyTypedValues)
{
    struct Case {
        const char* value;
        const char* description;
    } cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"false", "boolean `false`"},
        {"0", "integer `0`"},
        {"-7", "integer `-7`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"1.5", "floating point `1.5`"},
        {"-2e-3", "floating point `-0.002`"},
        {R"("abc")", R"(string "abc")"},
        {R"("say \"hi\"\n\u0000")", R"(string "say \"hi\"\n\u0000")"},
        {"[]", "sequence"},
        {"[1, 2]", "sequence"},
        {"{}", "map"},
        {R"({"a": 1})", "map"},
    };
    for (const auto& c : cases) {
        json arguments = {{"x", json::parse(c.value)}, {"audio", json::parse(c.value)}};
        auto description = std::string("invalid type: ") + c.description;
        if (!arguments["x"].is_string()) {
            auto x = string_argument(arguments, "vid_to_img", "x");
            ASSERT_FALSE(x) << c.value;
            EXPECT_EQ(x.error().message, "invalid args `x` for command `vid_to_img`: " + description + ", expected a string");
        }
        if (!arguments["audio"].is_boolean()) {
            auto audio = boolean_argument(arguments, "vid_to_clip", "audio");
            ASSERT_FALSE(audio) << c.value;
            EXPECT_EQ(audio.error().message,
                "invalid args `audio` for command `vid_to_clip`: " + description + ", expected a boolean");
        }
        EXPECT_EQ(describe_json_value(json::parse(c.value)), c.description);
    }
}

TEST(CommandArguments, UnknownCommandRepeatsTheNameAsSent)
{
    EXPECT_EQ(unknown_command_error("Filestat"), "command Filestat not found");
    EXPECT_EQ(unknown_command_error(""), "command  not found");
}

}  // namespace
}  // namespace snibo
