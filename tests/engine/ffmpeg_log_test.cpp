#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ffmpeg_log.h"
#include "engine/utf8.h"

namespace snibo {
namespace {

using Lines = std::vector<std::string>;

// Standard error of a still export of an H.264 file on a machine without hardware decoders.
// FFmpeg tries each decoder device, reports every failure as an error, then decodes in software;
// its progress line is rewritten in place with a carriage return.
constexpr std::string_view still_run =
    "[info] ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
    "[warning] -vsync is deprecated. Use -fps_mode\n"
    "[warning] Passing a number to -vsync is deprecated, use a string argument as described in the manual.\n"
    "[info] Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'file:in.mp4':\n"
    "[info]   Metadata:\n"
    "[info]     major_brand     : isom\n"
    "[info]   Duration: 00:00:01.00, start: 0.000000, bitrate: 396 kb/s\n"
    "[info]   Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 320x240 [SAR 1:1 DAR 4:3], 304 kb/s, 30 fps, 30 tbr, 15360 tbn (default)\n"
    "[info]     Metadata:\n"
    "[info]       handler_name    : VideoHandler\n"
    "[info]       vendor_id       : [0][0][0][0]\n"
    "[warning] Please use -q:a or -q:v, -qscale is ambiguous\n"
    "[warning] Multiple -q or -qscale options specified for stream 0, only the last option '-q:v 1.000000' will be used.\n"
    "[AVHWDeviceContext @ 0x55eb9c31dec0] [error] Cannot load libcuda.so.1\n"
    "[AVHWDeviceContext @ 0x55eb9c31dec0] [error] Could not dynamically load CUDA\n"
    "[error] Device creation failed: -1.\n"
    "[error] Device creation failed: -542398533.\n"
    "[AVHWDeviceContext @ 0x55eb9c303580] [error] Cannot open the X11 display .\n"
    "[error] Device creation failed: -1313558101.\n"
    "[h264 @ 0x55eb9c304800] [info] Auto hwaccel disabled: no device found.\n"
    "[info] Stream mapping:\n"
    "[info]   Stream #0:0 -> #0:0 (h264 (native) -> png (native))\n"
    "[info] Press [q] to stop, [?] for help\n"
    "[info] Output #0, image2, to 'file:out.png':\n"
    "[info]   Stream #0:0(und): Video: png, rgb24(pc, gbr/unknown/unknown, progressive), 160x60 [SAR 1:1 DAR 8:3], q=2-31, 200 kb/s, 30 fps, 30 tbn (default)\n"
    "[info] frame=    1 fps=0.0 q=0.0 size=N/A time=00:00:00.00 bitrate=N/A speed=   0x    \r"
    "[info] frame=    1 fps=0.0 q=-0.0 Lsize=N/A time=00:00:00.03 bitrate=N/A speed=4.08x    \n"
    "[info] video:4kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n";

// The run wrote a correct image: the device probe of "-hwaccel auto" failing is no error of it.
const Lines still_run_errors{};

// Standard error of a run whose crop expression FFmpeg cannot evaluate: error lines, then a fatal one.
constexpr std::string_view failed_filter_run =
    "[info] ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
    "[info] Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'file:in.mp4':\n"
    "[info] Stream mapping:\n"
    "[info]   Stream #0:0 -> #0:0 (h264 (native) -> png (native))\n"
    "[info] Press [q] to stop, [?] for help\n"
    "[Parsed_crop_0 @ 0x55af7771d480] [Eval @ 0x7ffe9ac73e90] [error] Undefined constant or missing '(' in 'abc+0.5)'\n"
    "[Parsed_crop_0 @ 0x55af7771d480] [Eval @ 0x7ffe9ac73e90] [error] Undefined constant or missing '(' in 'abc+0.5)'\n"
    "[Parsed_crop_0 @ 0x55af7771d480] [error] Error when evaluating the expression 'floor(in_w*abc+0.5)'\n"
    "[Parsed_crop_0 @ 0x55af7771d480] [error] Failed to configure input pad on Parsed_crop_0\n"
    "[error] Error reinitializing filters!\n"
    "[error] Failed to inject frame into filter network: Invalid argument\n"
    "[fatal] Error while processing the decoded data for stream #0:0\n"
    "[info] Conversion failed!\n";

TEST(FfmpegLog, LevelIsTheFirstTagFoundInTheFixedOrder)
{
    struct Case {
        std::string_view line;
        LogLevel level;
    };
    const Case cases[] = {
        {"[info] Stream mapping:", LogLevel::Info},
        {"[h264 @ 0x55eb9c304800] [info] Auto hwaccel disabled: no device found.", LogLevel::Info},
        {"[warning] -vsync is deprecated. Use -fps_mode", LogLevel::Warning},
        {"[error] Device creation failed: -1.", LogLevel::Error},
        {"[libx264 @ 0x555dff4f9e40] [error] width not divisible by 2 (321x241)", LogLevel::Error},
        {"[fatal] Error splitting the argument list: Option not found", LogLevel::Fatal},
        {"[fatal]", LogLevel::Fatal},
        // Tags are tried in order, wherever they stand in the line.
        {"[warning] [error] both", LogLevel::Warning},
        {"[error] then [warning]", LogLevel::Warning},
        {"[info]     title           : [error] in a file's metadata", LogLevel::Info},
        {"[error][fatal]", LogLevel::Error},
        {"frame=    1 fps=0.0", LogLevel::None},
        {"[ERROR] not a tag", LogLevel::None},
        {"", LogLevel::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log_level(c.line), c.level) << c.line;
}

TEST(FfmpegLog, ErrorLinesOfCapturedRunsAreKeptWholeInOrder)
{
    EXPECT_EQ(ffmpeg_error_lines(still_run), still_run_errors);
    // The fatal line that ends the run is not an error line.
    EXPECT_EQ(ffmpeg_error_lines(failed_filter_run),
        (Lines{
            "[Parsed_crop_0 @ 0x55af7771d480] [Eval @ 0x7ffe9ac73e90] [error] Undefined constant or missing '(' in 'abc+0.5)'",
            "[Parsed_crop_0 @ 0x55af7771d480] [Eval @ 0x7ffe9ac73e90] [error] Undefined constant or missing '(' in 'abc+0.5)'",
            "[Parsed_crop_0 @ 0x55af7771d480] [error] Error when evaluating the expression 'floor(in_w*abc+0.5)'",
            "[Parsed_crop_0 @ 0x55af7771d480] [error] Failed to configure input pad on Parsed_crop_0",
            "[error] Error reinitializing filters!",
            "[error] Failed to inject frame into filter network: Invalid argument",
        }));
    EXPECT_EQ(ffmpeg_error_lines("[error] Unrecognized option 'bogus'.\n"
                                 "[fatal] Error splitting the argument list: Option not found\n"),
        Lines{"[error] Unrecognized option 'bogus'."});
    EXPECT_TRUE(ffmpeg_error_lines("[fatal] Error while processing\n[fatal]\n[warning] [error] w\n").empty());
}

TEST(FfmpegLog, HardwareDeviceProbeLinesAreNoFailure)
{
    struct Case {
        std::string_view line;
        bool probe;
    };
    const Case cases[] = {
        {"[AVHWDeviceContext @ 0x55eb9c31dec0] [error] Cannot load libcuda.so.1", true},
        {"[AVHWDeviceContext @ 0x55eb9c303580] [error] Cannot open the X11 display .", true},
        {"[error] Device creation failed: -1313558101.", true},
        {"[error] Error reinitializing filters!", false},
        {"[h264 @ 0x55eb9c304800] [error] Device creation is what failed", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_hardware_probe_line(c.line), c.probe) << c.line;
}

TEST(FfmpegLog, LinesEndAtEveryCarriageReturnAndLineFeedAndAreTrimmed)
{
    EXPECT_EQ(ffmpeg_error_lines("  [error] a \r[error] b\r\n\r\n\t[error] c\n[info] x [error]\r[error] last  "),
        (Lines{"[error] a", "[error] b", "[error] c", "[error] last"}));
    // Without the split at the carriage return, the info tag before it would hide the error.
    EXPECT_EQ(ffmpeg_error_lines("[info] frame=    1\r[error] after progress"), Lines{"[error] after progress"});
}

TEST(FfmpegLog, PiecesOfAnySizeReadTheSameAsTheWhole)
{
    const std::string text = std::string(still_run) + "[error] caf\xC3\xA9 \xF0\x9F\x98\x80 end";
    Lines whole = still_run_errors;
    whole.push_back("[error] caf\xC3\xA9 \xF0\x9F\x98\x80 end");
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        FfmpegLogReader reader;
        for (std::size_t at = 0; at < text.size(); at += piece)
            reader.feed(std::string_view(text).substr(at, piece));
        reader.finish();
        EXPECT_EQ(reader.error_lines(), whole) << piece;
    }
}

TEST(FfmpegLog, BytesThatAreNotTextAreReplacedAndReadingGoesOn)
{
    // A file name in the log that is not UTF-8 must not hide the error lines after it.
    FfmpegLogReader reader;
    reader.feed("[info] Input #0, from 'file:sec\xFFond.mp4':\n[error] named sec\xFF");
    reader.feed("ond\n[fatal] cut \xE2\x82");
    reader.feed("\n[error] after\n");
    reader.finish();
    EXPECT_EQ(reader.error_lines(), (Lines{"[error] named sec\uFFFDond", "[error] after"}));
    EXPECT_EQ(reader.fatal_lines(), Lines{"[fatal] cut \uFFFD"});
}

TEST(Utf8, EachMaximalPartOfABrokenCharacterBecomesOneReplacement)
{
    struct Case {
        std::string text;
        std::string valid;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},  // valid as it is
        {"\xFF", "\uFFFD"},                                                // never in UTF-8
        {"\x80\x80", "\uFFFD\uFFFD"},                                      // continuation bytes without a lead
        {"\xC0\x80", "\uFFFD\uFFFD"},                                      // an overlong form
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},                            // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},                  // above U+10FFFF
        {"\xC3(", "\uFFFD("},                                              // a lead without its continuation
        {"\xF0\x9F\x98", "\uFFFD"},                                        // a character cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid_utf8(c.text), c.valid);
        EXPECT_EQ(is_valid_utf8(c.text), c.text == c.valid);
        EXPECT_EQ(first_character(c.text).has_value(), c.text.substr(0, 1) == c.valid.substr(0, 1));
    }
    auto first = first_character("\xF0\x9F\x98\x80!");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code_point, U'\U0001F600');
    EXPECT_EQ(first->length, 4u);
}

TEST(FfmpegLog, StatusLinesTellTheWrittenTime)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"[info] frame=    4 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A dup=1 drop=0 speed=   0x    ",
            0},
        {"[info] frame=  151 fps=0.0 q=-1.0 Lsize=      71kB time=00:00:06.03 bitrate=  96.2kbits/s speed=13.8x",
            6'030'000},
        {"[info] size=     512kB time=01:02:03.50 bitrate= 1.1kbits/s speed= 100x", 3'723'500'000},
        {"frame=   10 fps=0.0 q=-0.0 size=N/A time=00:00:00.40 bitrate=N/A speed=0.8x elapsed=0:00:00.50", 400'000},
        {"[info] frame=    0 fps=0.0 q=0.0 size=       0kB time=-00:00:00.04 bitrate=N/A speed=N/A", 0},
        {"[info] frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A", std::nullopt},
        // A message that only quotes a status field is none.
        {"[info] [out#0/mp4] video:60kB audio:0kB subtitle:0kB other streams:0kB time=00:00:01.00", std::nullopt},
        {"[error] frame= time=00:00:01.00", std::nullopt},
    };
    for (const auto& [line, time] : cases)
        EXPECT_EQ(status_line_time(line), time) << line;

    // Rewritten in place with carriage returns, and cut anywhere between reads.
    const std::string log = "[info] frame=   25 fps=0.0 q=28.0 size=  1kB time=00:00:00.96 bitrate= 1kbits/s\r"
                            "[info] frame=   50 fps= 49 q=28.0 size=  2kB time=00:00:01.96 bitrate= 1kbits/s\r"
                            "[h264 @ 0x1] [error] broken\n";
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        FfmpegLogReader reader;
        reader.feed(log.substr(0, cut));
        if (cut <= log.find('\r')) {
            EXPECT_FALSE(reader.written_time()) << cut;
        }
        reader.feed(log.substr(cut));
        reader.finish();
        EXPECT_EQ(reader.written_time(), 1'960'000);
        EXPECT_EQ(reader.error_lines(), std::vector<std::string>{"[h264 @ 0x1] [error] broken"});
    }
}

TEST(FfmpegLog, MessagesAreJoinedWithSemicolonAndSpace)
{
    EXPECT_EQ(join_messages({"[error] A", "[x @ 0x1] [error] B"}), "[error] A; [x @ 0x1] [error] B");
    EXPECT_EQ(join_messages({"[error] A"}), "[error] A");
    EXPECT_EQ(join_messages({}), "");
}

}  // namespace
}  // namespace snibo
