#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clip_export.h"
#include "engine/crop.h"
#include "engine/still_export.h"
#include "engine/time_text.h"

namespace snibo {
namespace {

using Args = std::vector<std::string>;

const CropTexts whole_frame{"0.3", "0.7", "1", "1"};
const std::string example_crop_filter =
    "crop=floor(in_w*0.5+0.5):floor(in_h*0.25+0.5):floor(in_w*0.1+0.5):floor(in_h*0.2+0.5)";

bool contains(const Args& args, const std::string& needle)
{
    return std::any_of(
        args.begin(), args.end(), [&](const auto& arg) { return arg.find(needle) != std::string::npos; });
}

TEST(StillArgs, WholeFrameListElementForElement)
{
    auto args =
        still_args({.input = "/videos/in.mp4", .output = "/pictures/out.png", .time = "1500000us", .crop = whole_frame},
            InputSeek::direct("1500000us"));
    EXPECT_EQ(args,
        (Args{"-y", "-hwaccel", "auto", "-an", "-vsync", "0", "-ss", "1500000us", "-i", "file:/videos/in.mp4",
            "-update", "1", "-frames:v", "1", "-lossless", "1", "-compression_level", "6", "-quality", "100", "-qscale",
            "100", "-qmin", "1", "-q:v", "1", "file:/pictures/out.png"}));
    EXPECT_EQ(args.size(), 27u);
}

TEST(StillArgs, CropGoesBeforeTheOutputWithoutPadding)
{
    auto args = still_args({.input = "/videos/in.mp4",
                               .output = "/pictures/out.png",
                               .time = "-33334us",
                               .crop = {"0.1", "0.2", "0.5", "0.25"}},
        InputSeek::direct("-33334us"));
    ASSERT_EQ(args.size(), 29u);
    EXPECT_EQ(args[6], "-ss");
    EXPECT_EQ(args[7], "-33334us");
    EXPECT_EQ((Args{args.end() - 3, args.end()}), (Args{"-filter:v", example_crop_filter, "file:/pictures/out.png"}));
}

TEST(CropFilterArgs, OnlyTheExactTextsOneAndOneMeanTheWholeFrame)
{
    struct Case {
        CropTexts crop;
        Pad pad;
        Args expected;
    };
    const Case cases[] = {
        {{"0.3", "0.7", "1", "1"}, Pad::No, {}},
        {{"0.3", "0.7", "1", "1"}, Pad::Yes, {}},
        {{"0", "0", "1", "0.5"}, Pad::No,
            {"-filter:v", "crop=floor(in_w*1+0.5):floor(in_h*0.5+0.5):floor(in_w*0+0.5):floor(in_h*0+0.5)"}},
        {{"0", "0", "1.0", "1"}, Pad::No,
            {"-filter:v", "crop=floor(in_w*1.0+0.5):floor(in_h*1+0.5):floor(in_w*0+0.5):floor(in_h*0+0.5)"}},
        {{"0.1", "0.2", "0.5", "0.25"}, Pad::No, {"-filter:v", example_crop_filter}},
        {{"0", "0", "0.5", "0.5"}, Pad::Yes,
            {"-filter:v",
                "crop=floor(in_w*0.5+0.5):floor(in_h*0.5+0.5):floor(in_w*0+0.5):floor(in_h*0+0.5),"
                "pad=ceil(in_w/2)*2:ceil(in_h/2)*2"}},
        {{"1e-7", "0", "0.999", "1"}, Pad::No,
            {"-filter:v", "crop=floor(in_w*0.999+0.5):floor(in_h*1+0.5):floor(in_w*1e-7+0.5):floor(in_h*0+0.5)"}},
    };
    for (const auto& c : cases) {
        Args args{"-i", "file:in.mp4"};
        crop_filter_args(args, c.crop, c.pad);
        Args expected{"-i", "file:in.mp4"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(args, expected) << c.crop.x << " " << c.crop.y << " " << c.crop.w << " " << c.crop.h;
    }
}

TEST(ClipArgs, WithAudioAndWholeFrame)
{
    auto args = clip_args({.input = "/videos/in.mp4",
                              .output = "/videos/clip.mp4",
                              .start = "966666us",
                              .duration = "4966666us",
                              .audio = Audio::Keep,
                              .crop = whole_frame},
        InputSeek::direct("966666us"));
    EXPECT_EQ(args,
        (Args{"-y", "-hwaccel", "auto", "-vsync", "0", "-ss", "966666us", "-t", "4966666us", "-i",
            "file:/videos/in.mp4", "file:/videos/clip.mp4"}));
    EXPECT_FALSE(contains(args, "pad="));
}

TEST(ClipArgs, WithoutAudioAndCropped)
{
    auto args = clip_args({.input = "/videos/in.mp4",
                              .output = "/videos/clip.mp4",
                              .start = "966666us",
                              .duration = "4966666us",
                              .audio = Audio::Drop,
                              .crop = {"0", "0", "0.5", "0.5"}},
        InputSeek::direct("966666us"));
    EXPECT_EQ(args,
        (Args{"-y", "-hwaccel", "auto", "-an", "-vsync", "0", "-ss", "966666us", "-t", "4966666us", "-i",
            "file:/videos/in.mp4", "-filter:v",
            "crop=floor(in_w*0.5+0.5):floor(in_h*0.5+0.5):floor(in_w*0+0.5):floor(in_h*0+0.5),"
            "pad=ceil(in_w/2)*2:ceil(in_h/2)*2",
            "file:/videos/clip.mp4"}));
}

TEST(ClipArgs, TimesPassUnchanged)
{
    // The engine never compares them with the source or with each other.
    auto args = clip_args({.input = "in.mp4",
                              .output = "out%d.png",
                              .start = "-33334us",
                              .duration = "999999999999us",
                              .audio = Audio::Keep,
                              .crop = whole_frame},
        InputSeek::direct("-33334us"));
    EXPECT_EQ(args[6], "-33334us");
    EXPECT_EQ(args[8], "999999999999us");
    EXPECT_EQ(args.back(), "file:out%d.png");
}

TEST(ExportArgs, ASeekAimedAtAKeyFrameSkipsToTheTimeAfterTheInput)
{
    const InputSeek seek{.time = "3091768us", .offset = "151435us", .skip = "80900us"};
    auto still = still_args(
        {.input = "/videos/in.ts", .output = "/pictures/out.png", .time = "3021233us", .crop = whole_frame}, seek);
    EXPECT_EQ((Args{still.begin(), still.begin() + 14}),
        (Args{"-y", "-hwaccel", "auto", "-an", "-vsync", "0", "-itsoffset", "151435us", "-ss", "3091768us", "-i",
            "file:/videos/in.ts", "-ss", "80900us"}));
    auto clip = clip_args({.input = "/videos/in.ts",
                              .output = "/videos/clip.mp4",
                              .start = "3021233us",
                              .duration = "1000000us",
                              .audio = Audio::Keep,
                              .crop = whole_frame},
        seek);
    EXPECT_EQ(clip,
        (Args{"-y", "-hwaccel", "auto", "-vsync", "0", "-itsoffset", "151435us", "-ss", "3091768us", "-i",
            "file:/videos/in.ts", "-ss", "80900us", "-t", "1000000us", "file:/videos/clip.mp4"}));
}

TEST(TimeText, FfmpegsTimeSyntaxInMicroseconds)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"90", 90'000'000},
        {"1.5", 1'500'000},
        {"1500ms", 1'500'000},
        {"2.5ms", 2'500},
        {"1500000us", 1'500'000},
        {"1.5s", 1'500'000},
        {"-33334us", -33'334},
        {"0.1234567", 123'456},
        {"01:02:03.5", 3'723'500'000},
        {"02:03", 123'000'000},
        {"-00:01", -1'000'000},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".5", std::nullopt},
        {"1m", std::nullopt},
        {"01:60", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"1 ", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, microseconds] : cases)
        EXPECT_EQ(parse_time_text(text), microseconds) << text;
    EXPECT_EQ(time_text(-33'334), "-33334us");
}

TEST(CropTextCheck, AcceptsDecimalNumberTextsOnly)
{
    for (const char* text : {"0", "1", "0.25", "-0.5", "1e-7", "2.5E+10", "1e7", "007", "0.1234567890123456"})
        EXPECT_TRUE(is_number_text(text)) << text;
    for (const char* text : {"", "-", ".5", "1.", "+1", "1e", "1e+", "e5", "0x10", "1,5", " 1", "1 ", "inf", "nan",
             "abc", "1+0.5)*0+(1", "0.5:1"})
        EXPECT_FALSE(is_number_text(text)) << text;
}

TEST(CropTextCheck, NamesTheArgumentThatIsNoNumber)
{
    EXPECT_TRUE(check_crop_texts({"0", "0", "1", "1"}));
    struct Case {
        CropTexts crop;
        std::string message;
    };
    const Case cases[] = {
        {{"x1", "0", "1", "1"}, "invalid number text for `x`: x1"},
        {{"0", "", "1", "1"}, "invalid number text for `y`: "},
        {{"0", "0", "abc", "1"}, "invalid number text for `w`: abc"},
        {{"0", "0", "1", "in_h"}, "invalid number text for `h`: in_h"},
        {{"bad", "0", "1", "bad"}, "invalid number text for `x`: bad"},
    };
    for (const auto& c : cases) {
        auto status = check_crop_texts(c.crop);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().message, c.message);
    }
}

}  // namespace
}  // namespace snibo
