#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/clip_export.h"
#include "engine/export_run.h"
#include "engine/still_export.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

const CropTexts whole_frame{"0", "0", "1", "1"};

// The first bytes by which each image format is known.
bool starts_with(const fs::path& path, const std::string& magic) { return test::read_file(path).rfind(magic, 0) == 0; }

class Export : public ::testing::Test {
protected:
    // Theora and FFV1 have no hardware decoders, so "-hwaccel auto" probes no devices and the
    // run's log is the same on every machine.
    fs::path make_source(const std::string& name = "source.ogv", const test::VideoFixture& fixture = {.seconds = 1})
    {
        auto path = dir / name;
        test::make_video(path, fixture);
        return path;
    }

    // A stand-in FFmpeg beside the executable: it notes that it was started and its arguments,
    // then runs `body`.
    FfmpegLocation fake_ffmpeg(const std::string& body = "")
    {
        fs::create_directory(dir / "bin");
        test::write_executable(
            dir / "bin" / "ffmpeg", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started\"\n" + body);
        return {.executable_folder = dir / "bin"};
    }
    bool fake_started() const { return fs::exists(dir / "bin" / "started"); }

    test::TempDir dir;
    const FfmpegLocation system_ffmpeg{};
};

TEST_F(Export, StillAtATimeWholeOrCropped)
{
    auto source = make_source();
    auto whole = dir / "whole.png", cropped = dir / "cropped.png";
    ASSERT_TRUE(vid_to_img(system_ffmpeg, {.input = source, .output = whole, .time = "500000us", .crop = whole_frame}));
    EXPECT_EQ(test::probe_size(whole), "320x240");
    ASSERT_TRUE(vid_to_img(system_ffmpeg,
        {.input = source, .output = cropped, .time = "500000us", .crop = {"0.1", "0.2", "0.5", "0.25"}}));
    EXPECT_EQ(test::probe_size(cropped), "160x60");
}

TEST_F(Export, SourcesWithHardwareDecodersExportWhereNoDeviceIsFound)
{
    // H.264 makes "-hwaccel auto" probe its devices; on a machine without them FFmpeg reports
    // the failed probes as errors and decodes in software.
    auto source = make_source("source.mp4");
    auto still = dir / "still.png", clip = dir / "clip.mp4";
    auto status =
        vid_to_img(system_ffmpeg, {.input = source, .output = still, .time = "500000us", .crop = whole_frame});
    EXPECT_TRUE(status) << (status ? "" : status.error().message);
    EXPECT_EQ(test::probe_size(still), "320x240");
    status = vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = clip,
            .start = "0us",
            .duration = "500000us",
            .audio = Audio::Keep,
            .crop = whole_frame});
    EXPECT_TRUE(status) << (status ? "" : status.error().message);
    EXPECT_EQ(test::probe_stream_types(clip), "video\naudio\n");
}

TEST_F(Export, StillFormatFollowsTheOutputNameAndOverwrites)
{
    auto source = make_source();
    const std::pair<std::string, std::string> formats[] = {
        {"still.png", "\x89PNG"}, {"still.webp", "RIFF"}, {"still.jpg", "\xFF\xD8\xFF"}, {"still.gif", "GIF8"}};
    for (const auto& [name, magic] : formats) {
        test::write_file(dir / name, "an older file");
        auto status =
            vid_to_img(system_ffmpeg, {.input = source, .output = dir / name, .time = "0us", .crop = whole_frame});
        EXPECT_TRUE(status) << name << ": " << (status ? "" : status.error().message);
        EXPECT_TRUE(starts_with(dir / name, magic)) << name;
        EXPECT_EQ(test::probe_size(dir / name), "320x240") << name;
    }
}

TEST_F(Export, ClipKeepsOrDropsTheSound)
{
    auto source = make_source("source.ogv", {.seconds = 2});
    auto with_sound = dir / "with.mp4", silent = dir / "silent.mp4";
    ASSERT_TRUE(vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = with_sound,
            .start = "500000us",
            .duration = "1000000us",
            .audio = Audio::Keep,
            .crop = whole_frame}));
    EXPECT_EQ(test::probe_stream_types(with_sound), "video\naudio\n");
    EXPECT_NEAR(test::probe_duration(with_sound), 1.0, 0.1);
    EXPECT_EQ(test::probe_size(with_sound), "320x240");

    ASSERT_TRUE(vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = silent,
            .start = "500000us",
            .duration = "1000000us",
            .audio = Audio::Drop,
            .crop = whole_frame}));
    EXPECT_EQ(test::probe_stream_types(silent), "video\n");
}

TEST_F(Export, OddSizedSourceIsPaddedAfterACropAndUntouchedWithout)
{
    // Full chroma resolution: with 4:2:0 the crop itself would round the size down to even.
    auto source = make_source("odd.mkv",
        {.width = 321, .height = 241, .seconds = 1, .extra_arguments = {"-c:v", "ffv1", "-pix_fmt", "yuv444p"}});
    ASSERT_EQ(test::probe_size(source), "321x241");

    // 161 by 121 after the crop, one more pixel each way after the pad.
    auto cropped = dir / "cropped.mp4", whole = dir / "whole.mp4";
    auto status = vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = cropped,
            .start = "0us",
            .duration = "500000us",
            .audio = Audio::Keep,
            .crop = {"0", "0", "0.5", "0.5"}});
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(test::probe_size(cropped), "162x122");

    status = vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = whole,
            .start = "0us",
            .duration = "500000us",
            .audio = Audio::Keep,
            .crop = whole_frame});
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(test::probe_size(whole), "321x241");
}

TEST_F(Export, FfmpegsOwnErrorLinesComeBackJoined)
{
    // An odd 4:2:0 frame, uncropped, reaches an H.264 encoder that refuses it.
    auto source = make_source("odd.mkv",
        {.width = 321, .height = 241, .seconds = 1, .extra_arguments = {"-c:v", "ffv1", "-pix_fmt", "yuv420p"}});
    auto status = vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = dir / "whole.mp4",
            .start = "0us",
            .duration = "500000us",
            .audio = Audio::Keep,
            .crop = whole_frame});
    ASSERT_FALSE(status);
    const auto& message = status.error().message;
    EXPECT_NE(message.find("] [error] width not divisible by 2 (321x241); "), std::string::npos) << message;
    EXPECT_EQ(message.find("[fatal]"), std::string::npos) << message;
}

TEST_F(Export, ClipToNumberedImages)
{
    auto source = make_source();
    auto status = vid_to_clip(system_ffmpeg,
        {.input = source,
            .output = dir / "frame%d.png",
            .start = "0us",
            .duration = "200000us",
            .audio = Audio::Keep,
            .crop = whole_frame});
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_TRUE(starts_with(dir / "frame1.png", "\x89PNG"));
    EXPECT_TRUE(starts_with(dir / "frame2.png", "\x89PNG"));
    EXPECT_FALSE(fs::exists(dir / "frame%d.png"));
}

// Runs the test from another working directory and comes back.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& path) : m_previous(fs::current_path()) { fs::current_path(path); }
    ~WorkingDirectory() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

TEST_F(Export, PathsThatLookLikeOptionsOrAddressesNameLocalFiles)
{
    // Relative names, read against the working directory as any path would be.
    fs::rename(make_source(), dir / "pipe:0");
    fs::create_directories(dir / "http:" / "host");
    WorkingDirectory here(dir.path());
    for (std::string output : {"-y.png", "pipe:1.png", "concat:a|b.png", "http://host/x.png"}) {
        auto status =
            vid_to_img(system_ffmpeg, {.input = "pipe:0", .output = output, .time = "0us", .crop = whole_frame});
        EXPECT_TRUE(status) << output << ": " << (status ? "" : status.error().message);
        EXPECT_TRUE(starts_with(dir / output, "\x89PNG")) << output;
    }
    auto status = vid_to_clip(system_ffmpeg,
        {.input = "pipe:0",
            .output = "-an.mp4",
            .start = "0us",
            .duration = "200000us",
            .audio = Audio::Keep,
            .crop = whole_frame});
    EXPECT_TRUE(status) << status.error().message;
    EXPECT_EQ(test::probe_stream_types(dir / "-an.mp4"), "video\naudio\n");
}

TEST_F(Export, SourceThatCannotBeExaminedStopsBeforeFfmpeg)
{
    auto ffmpeg = fake_ffmpeg();
    test::write_file(dir / "video.mp4", "");
    const std::string missing[] = {
        (dir / "missing.mp4").string(),
        (dir / "video.mp4" / "below-a-file.mp4").string(),
        "",
        // The part before the NUL exists; the path as given does not.
        (dir / "video.mp4").string() + std::string(1, '\0') + "more",
    };
    for (const auto& input : missing) {
        auto still =
            vid_to_img(ffmpeg, {.input = input, .output = dir / "out.png", .time = "0us", .crop = whole_frame});
        ASSERT_FALSE(still);
        EXPECT_EQ(still.error().message, "Source video does not exist");
        auto clip = vid_to_clip(ffmpeg,
            {.input = input,
                .output = dir / "out.mp4",
                .start = "0us",
                .duration = "1us",
                .audio = Audio::Keep,
                .crop = whole_frame});
        ASSERT_FALSE(clip);
        EXPECT_EQ(clip.error().message, "Source video does not exist");
    }
    EXPECT_FALSE(fake_started());
    EXPECT_FALSE(fs::exists(dir / "out.png"));

    // Anything that exists passes, a folder too.
    EXPECT_TRUE(
        vid_to_img(ffmpeg, {.input = dir.path(), .output = dir / "out.png", .time = "0us", .crop = whole_frame}));
    EXPECT_TRUE(fake_started());
}

TEST_F(Export, CropTextThatIsNoNumberStopsBeforeFfmpeg)
{
    auto ffmpeg = fake_ffmpeg();
    auto source = make_source();
    auto still =
        vid_to_img(ffmpeg, {.input = source, .output = dir / "out.png", .time = "0us", .crop = {"0", "0", "abc", "1"}});
    ASSERT_FALSE(still);
    EXPECT_EQ(still.error().message, "invalid number text for `w`: abc");
    auto clip = vid_to_clip(ffmpeg,
        {.input = source,
            .output = dir / "out.mp4",
            .start = "0us",
            .duration = "1us",
            .audio = Audio::Keep,
            .crop = {"0", "1)*0+(0", "1", "1"}});
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error().message, "invalid number text for `y`: 1)*0+(0");
    EXPECT_FALSE(fake_started());
}

TEST_F(Export, FfmpegBesideTheExecutableIsPreferredAndGetsTheLogLevelFirst)
{
    auto source = make_source();
    auto ffmpeg = fake_ffmpeg("echo '[error] the one beside' >&2\n");
    auto status = vid_to_clip(ffmpeg,
        {.input = source,
            .output = dir / "out.mp4",
            .start = "0us",
            .duration = "1000us",
            .audio = Audio::Drop,
            .crop = whole_frame});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "[error] the one beside");
    // The output goes to a hidden name beside the chosen one until it is whole.
    auto started = test::read_file(dir / "bin" / "started");
    auto output = started.substr(started.rfind("\nfile:") + 1);
    EXPECT_EQ(started.substr(0, started.size() - output.size()),
        "-loglevel\nlevel+info\n-y\n-hwaccel\nauto\n-an\n-vsync\n0\n-ss\n0us\n-t\n1000us\n-i\nfile:" + source.string() +
            "\n");
    EXPECT_TRUE(output.starts_with("file:" + (dir / ".out.partial-").string())) << output;
    EXPECT_TRUE(output.ends_with(".mp4\n")) << output;
}

TEST_F(Export, AFailedRunLeavesNoneOfWhatItWroteAndKeepsWhatWasThere)
{
    auto source = make_source();
    // Writes its output (numbered files 1 and 2 for a sequence), then fails.
    auto ffmpeg = fake_ffmpeg(
        "for a; do last=$a; done\nout=${last#file:}\n"
        "case $out in *%d*) echo one > \"${out%%%d*}1${out##*%d}\"; echo two > \"${out%%%d*}2${out##*%d}\";;\n"
        "*) echo half > \"$out\";; esac\necho '[error] broken' >&2\nexit 1\n");
    test::write_file(dir / "clip.mp4", "old");
    test::write_file(dir / "frame9.png", "someone else's");
    auto clip = [&](const fs::path& output) {
        return vid_to_clip(ffmpeg,
            {.input = source,
                .output = output,
                .start = "0us",
                .duration = "1000000us",
                .audio = Audio::Keep,
                .crop = whole_frame});
    };
    for (const auto& output : {dir / "clip.mp4", dir / "frame%d.png"}) {
        auto status = clip(output);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().message, "[error] broken");
    }
    auto still = vid_to_img(ffmpeg, {.input = source, .output = dir / "still.png", .time = "0us", .crop = whole_frame});
    ASSERT_FALSE(still);
    EXPECT_EQ(test::read_file(dir / "clip.mp4"), "old");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"bin", "clip.mp4", "frame9.png", "source.ogv"}));
}

TEST_F(Export, ErrorLinesDecideThenHowFfmpegEnded)
{
    struct Case {
        std::string script;
        std::string errors;  // empty: success
    };
    const Case cases[] = {
        // Error lines fail the run whatever the exit status.
        {"printf '[error] A\\n[fatal] F\\n[x @ 0x1] [error] B\\r[warning] [error] W\\n' >&2\nexit 0\n",
            "[error] A; [x @ 0x1] [error] B"},
        {"printf '[error] A\\n[fatal] F\\n' >&2\nexit 1\n", "[error] A"},
        // Without them, a failed end speaks through the fatal lines, or through itself.
        {"printf '[fatal] only fatal\\n[warning] warned\\n[fatal] second\\n' >&2\nexit 1\n",
            "[fatal] only fatal; [fatal] second"},
        {"exit 69\n", "ffmpeg ended with exit status 69"},
        {"kill -TERM $$\n", "ffmpeg ended by signal 15"},
        {"printf '[fatal] ignored after success\\n' >&2\nexit 0\n", ""},
        // Standard output is not read (it is closed: the subshell writing there dies of it), so
        // nothing written there counts.
        {"(echo '[error] on standard output')\nexit 0\n", ""},
        // A last line without a line break counts.
        {"printf '[info] a\\n[error] last' >&2\n", "[error] last"},
        // Bytes that are not text are replaced; the lines after them still count.
        {"printf '[error] sec\\377ond\\n[info] \\300\\n[error] after\\n' >&2\n", "[error] sec\uFFFDond; [error] after"},
    };
    for (const auto& c : cases) {
        auto status = run_export(fake_ffmpeg(c.script), {"-version"});
        EXPECT_EQ(status ? "" : status.error().message, c.errors) << c.script;
    }
}

TEST_F(Export, FfmpegWithoutTheNamedEncoderFails)
{
    // FFmpeg writes only a fatal line for this and ends with status 1.
    auto status = run_export(system_ffmpeg,
        {"-f", "lavfi", "-i", "testsrc=duration=0.1", "-c:v", "snibo_no_such_encoder", "-f", "null", "-"});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "[fatal] Unknown encoder 'snibo_no_such_encoder'");
}

TEST_F(Export, FfmpegThatCannotStartGivesTheSystemsMessage)
{
    auto source = make_source();
    FfmpegLocation absent{.executable_folder = {}, .search_name = "snibo-no-such-ffmpeg"};
    auto status = vid_to_img(absent, {.input = source, .output = dir / "out.png", .time = "0us", .crop = whole_frame});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "No such file or directory (os error 2)");

    test::write_file(dir / "ffmpeg", "not a program");
    status = run_export({.executable_folder = dir.path()}, {});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "Permission denied (os error 13)");
}

}  // namespace
}  // namespace snibo
