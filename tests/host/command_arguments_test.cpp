/*
 * Feeds parsed JSON to the readers of command arguments and checks both the value they give and
 * the exact text of their errors. A reader gets the arguments, the command's name and a key, and
 * its error message names the command and the key before the reason. A value of the wrong JSON
 * type is an "invalid type", a whole number outside its bounds an "invalid value", and both end
 * with what was expected. The option readers near the end report no error and fall back to an
 * empty text or false. The tests share no state.
 */
#include <gtest/gtest.h>

#include "host/command_arguments.h"

namespace snibo {
namespace {

using nlohmann::json;

TEST(CommandArguments, ReadsTextsAndBooleans)
{
    // The key "unused" shows that a key nobody reads does not make the reads beside it fail.
    auto arguments = json::parse(R"({"input": "/v/a.mp4", "audio": false, "unused": 1})");
    auto input = string_argument(arguments, "vid_to_clip", "input");
    ASSERT_TRUE(input);
    EXPECT_EQ(*input, "/v/a.mp4");
    auto audio = boolean_argument(arguments, "vid_to_clip", "audio");
    // The result converts to true when a value was read, whatever that value is, so an argument of
    // false needs both checks.
    ASSERT_TRUE(audio);
    EXPECT_FALSE(*audio);
}

TEST(CommandArguments, NamesTheMissingKeyAlsoWhenTheArgumentsAreNoObject)
{
    // Keys match by case, so "Filename" does not count as "filename". An array or a bare text
    // holding the word is no object with that key either: these inputs all give the missing-key
    // message, not a type error about the arguments as a whole.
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
    // Descriptions are made from the parsed value, not from the text as sent: "-2e-3" comes back
    // as -0.002. 18446744073709551615 is 2^64 - 1 and fits only an unsigned 64-bit integer; taken
    // through a signed one it would show as -1. Texts are quoted and escaped as in JSON, while
    // arrays and objects give only their kind, whatever they hold.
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
        // The same value goes under both keys, so one case can try both readers. Each is skipped
        // below where the value has the very type it wants.
        json arguments = {{"x", json::parse(c.value)}, {"audio", json::parse(c.value)}};
        auto description = std::string("invalid type: ") + c.description;
        if (!arguments["x"].is_string()) {
            auto x = string_argument(arguments, "vid_to_img", "x");
            ASSERT_FALSE(x) << c.value;
            EXPECT_EQ(
                x.error().message, "invalid args `x` for command `vid_to_img`: " + description + ", expected a string");
        }
        if (!arguments["audio"].is_boolean()) {
            auto audio = boolean_argument(arguments, "vid_to_clip", "audio");
            ASSERT_FALSE(audio) << c.value;
            EXPECT_EQ(audio.error().message,
                "invalid args `audio` for command `vid_to_clip`: " + description + ", expected a boolean");
        }
        // The description alone carries neither "invalid type: " nor the expected type; those
        // belong to the readers' messages.
        EXPECT_EQ(describe_json_value(json::parse(c.value)), c.description);
    }
}

TEST(CommandArguments, WholeNumbersWithinTheirRange)
{
    const std::string prefix = "invalid args `count` for command `frame_pictures`: ";
    const std::string expected = ", expected a whole number from 1 to 120";
    // Both bounds count as inside: 1 and 120 are read, 0 and 121 are not. The two extreme integers
    // check that a number is compared and reported without wrapping: 2^64 - 1 as a signed 64-bit
    // number would be -1, and the message would name a number nobody sent.
    struct Case {
        const char* value;
        std::string error;  // empty: read as the number
    } cases[] = {
        {"1", ""},
        {"120", ""},
        {"0", prefix + "invalid value: integer `0`" + expected},
        {"121", prefix + "invalid value: integer `121`" + expected},
        {"-1", prefix + "invalid value: integer `-1`" + expected},
        {"18446744073709551615", prefix + "invalid value: integer `18446744073709551615`" + expected},
        {"-9223372036854775808", prefix + "invalid value: integer `-9223372036854775808`" + expected},
        // JSON has no integer type; a number written with a fraction or an exponent is not read as one.
        {"2.0", prefix + "invalid type: floating point `2.0`" + expected},
        {"1e2", prefix + "invalid type: floating point `100.0`" + expected},
        {R"("3")", prefix + "invalid type: string \"3\"" + expected},
        {"null", prefix + "invalid type: null" + expected},
    };
    for (const auto& c : cases) {
        auto count = whole_number_argument(json{{"count", json::parse(c.value)}}, "frame_pictures", "count", 1, 120);
        if (c.error.empty()) {
            ASSERT_TRUE(count) << c.value;
            // Accepted cases must be plain decimal digits, because the expected number is read
            // from the case's own text; stoll would stop at the "e" of "1e2" and give 1.
            EXPECT_EQ(*count, std::stoll(c.value));
        } else {
            ASSERT_FALSE(count) << c.value;
            EXPECT_EQ(count.error().message, c.error);
        }
    }
}

TEST(CommandArguments, OptionalBooleansAndListsOfTexts)
{
    auto arguments = json::parse(R"({"path": "/v", "recursive": true, "paths": ["/v/a.mp4", "/v/b c.mp4"]})");
    // The fallback is false in both calls, so true can only come from the key, and the false of
    // the next line only from the fallback.
    EXPECT_EQ(optional_boolean_argument(arguments, "fs.readDir", "recursive", false).value(), true);
    EXPECT_EQ(optional_boolean_argument(json::object(), "fs.readDir", "recursive", false).value(), false);
    // Optional covers an absent key only. One that is present with the wrong type is still an
    // error, and 1 is not taken for true.
    auto mistyped = optional_boolean_argument(json{{"recursive", 1}}, "fs.readDir", "recursive", false);
    ASSERT_FALSE(mistyped);
    EXPECT_EQ(mistyped.error().message,
        "invalid args `recursive` for command `fs.readDir`: invalid type: integer `1`, expected a boolean");

    EXPECT_EQ(string_list_argument(arguments, "test.drop", "paths").value(),
        (std::vector<std::string>{"/v/a.mp4", "/v/b c.mp4"}));
    // An empty array is a valid list, not a missing argument.
    EXPECT_EQ(
        string_list_argument(json{{"paths", json::array()}}, "test.drop", "paths").value(), std::vector<std::string>{});
    // A value that is no array is described whole and expected to be a sequence. Inside an array
    // the faulty element is described instead, here the 2 after a good text, and one such element
    // fails the whole list.
    for (auto [paths, reason] :
        {std::pair{R"("/v/a.mp4")", R"(invalid type: string "/v/a.mp4", expected a sequence of strings)"},
            std::pair{R"(["/v/a.mp4", 2])", "invalid type: integer `2`, expected a string"}}) {
        auto list = string_list_argument(json{{"paths", json::parse(paths)}}, "test.drop", "paths");
        ASSERT_FALSE(list) << paths;
        EXPECT_EQ(list.error().message, std::string("invalid args `paths` for command `test.drop`: ") + reason);
    }

    // The bounds 0 and 9 hold for each element: 0 passes here, and the 10 in [1, 10] below fails
    // although the 1 before it is in range.
    EXPECT_EQ(whole_number_list_argument(json{{"times", {0, 5}}}, "filmstrip.make", "times", 0, 9).value(),
        (std::vector<long long>{0, 5}));
    for (auto [times, reason] : {std::pair{"5", "invalid type: integer `5`, expected a sequence of whole numbers"},
             std::pair{"[1, 10]", "invalid value: integer `10`, expected a whole number from 0 to 9"},
             std::pair{"[1.5]", "invalid type: floating point `1.5`, expected a whole number from 0 to 9"}}) {
        auto list = whole_number_list_argument(json{{"times", json::parse(times)}}, "filmstrip.make", "times", 0, 9);
        ASSERT_FALSE(list) << times;
        EXPECT_EQ(list.error().message, std::string("invalid args `times` for command `filmstrip.make`: ") + reason);
    }
}

// A dialog's options only shape what it shows: wrong ones count as absent.
TEST(CommandArguments, OptionsAreReadLeniently)
{
    auto options = json::parse(R"({"title": "Open", "multiple": true, "directory": "yes", "defaultPath": 3})");
    EXPECT_EQ(text_option(options, "title"), "Open");
    EXPECT_EQ(text_option(options, "defaultPath"), "");
    // An array that contains the key's name is still no object, so there is no option to read.
    EXPECT_EQ(text_option(json::array({"title"}), "title"), "");
    EXPECT_TRUE(flag_option(options, "multiple"));
    EXPECT_FALSE(flag_option(options, "directory"));
    // nullptr becomes a JSON null, which stands for a call that sent no options.
    EXPECT_FALSE(flag_option(nullptr, "multiple"));
}

TEST(CommandArguments, UnknownCommandRepeatsTheNameAsSent)
{
    EXPECT_EQ(unknown_command_error("Filestat"), "command Filestat not found");
    // An empty name leaves two spaces in a row, since the text around it stays fixed.
    EXPECT_EQ(unknown_command_error(""), "command  not found");
}

}  // namespace
}  // namespace snibo
