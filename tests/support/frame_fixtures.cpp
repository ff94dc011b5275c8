#include "support/frame_fixtures.h"

#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/frame_lines.h"
#include "engine/process.h"
#include "support/support.h"

namespace snibo::test {

namespace fs = std::filesystem;

namespace {

// Small frames whose counter and moving parts change with every frame.
std::vector<std::string> test_source(int rate, double seconds)
{
    return {"-f", "lavfi", "-i",
        "testsrc2=size=160x120:rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds)};
}

std::vector<std::string> sound(double seconds)
{
    return {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds)};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// H.264 as phones write it: B-frames, a key frame every two seconds.
const std::vector<std::string> h264 = {"-c:v", "libx264", "-bf", "3", "-g", "60", "-pix_fmt", "yuv420p"};

std::string sibling(const fs::path& path, const std::string& suffix)
{
    return path.parent_path() / (path.stem().string() + suffix);
}

// Standard error of an FFmpeg run; standard output is thrown away.
std::string ffmpeg_log(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "level+info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto child = spawn({.argv = argv, .input = Stream::Null, .output = Stream::Null, .error = Stream::Pipe});
    if (!child)
        throw std::runtime_error("cannot start ffmpeg: " + child.error().message);
    std::string log;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(child->error_fd(), buffer, sizeof buffer)) > 0)
        log.append(buffer, static_cast<size_t>(count));
    (void)child->wait();
    return log;
}

}  // namespace

std::vector<FrameFixture> frame_fixtures()
{
    std::vector<FrameFixture> fixtures{
        {"h264_b_frames.mp4",
            [](const fs::path& path) {
                run_ffmpeg(join({test_source(30, 2), sound(2), h264, {"-shortest", path}}));
            }},
        // The video track starts 0.2 s after the sound, behind an empty edit.
        {"h264_late_video.mp4",
            [](const fs::path& path) {
                auto video = sibling(path, "_video.mp4");
                run_ffmpeg(join({test_source(30, 2), h264, {video}}));
                run_ffmpeg(join({{"-itsoffset", "0.2", "-i", video}, sound(2.2),
                    {"-map", "0:v", "-map", "1:a", "-c:v", "copy", path}}));
            }},
        // Copied from inside a group of pictures: the edit list starts after the key frame, and
        // the frames before its start are decoded but never shown.
        {"h264_cut.mp4",
            [](const fs::path& path) {
                auto whole = sibling(path, "_whole.mp4");
                run_ffmpeg(join({test_source(30, 3), h264, {whole}}));
                run_ffmpeg({"-ss", "1", "-i", whole, "-c", "copy", path});
            }},
        // Steps of 33 to 49 ms, kept exact by a millisecond time base all the way through.
        {"h264_variable_rate.mp4",
            [](const fs::path& path) {
                run_ffmpeg(join({test_source(30, 2),
                    {"-vf", "settb=1/1000,setpts=N*33+mod(N*N\\,17)", "-fps_mode", "passthrough", "-enc_time_base",
                        "1/1000"},
                    h264, {path}}));
            }},
        // MPEG-TS starts its clock at 1.4 s or so, and has no index to seek to key frames by.
        {"h264.ts",
            [](const fs::path& path) {
                run_ffmpeg(join({test_source(30, 2), sound(2), h264, {"-g", "20", "-shortest", path}}));
            }},
        // The same with a time code before every packet, as camcorders write it.
        {"h264.m2ts",
            [](const fs::path& path) {
                run_ffmpeg(join(
                    {test_source(30, 2), sound(2), h264, {"-g", "20", "-shortest", "-mpegts_m2ts_mode", "1", path}}));
            }},
        // AVI holds no presentation times for MPEG-4 Part 2 with B-frames.
        {"mpeg4_b_frames.avi",
            [](const fs::path& path) {
                run_ffmpeg(join({test_source(25, 3), {"-c:v", "mpeg4", "-bf", "2", "-g", "250", path}}));
            }},
        {"mpeg4.avi",
            [](const fs::path& path) {
                run_ffmpeg(join({test_source(25, 3), {"-c:v", "mpeg4", "-g", "250", path}}));
            }},
        {"vp9.webm",
            [](const fs::path& path) {
                run_ffmpeg(join(
                    {test_source(30, 2), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", path}}));
            }},
    };
    if (has_encoder("libx265")) {
        fixtures.push_back(
            {"hevc.mp4", [](const fs::path& path) {
                 run_ffmpeg(join({test_source(30, 2),
                     {"-c:v", "libx265", "-x265-params", "log-level=error", "-bf", "3", "-pix_fmt", "yuv420p", path}}));
             }});
    }
    return fixtures;
}

bool has_encoder(const std::string& name)
{
    auto listing = run_command({"ffmpeg", "-hide_banner", "-encoders"}).output;
    return listing.find(" " + name + " ") != std::string::npos;
}

std::vector<double> decoded_frame_times(const fs::path& path)
{
    // "-vsync 0" passes every decoded frame with its own time, as the still export does.
    auto log =
        ffmpeg_log({"-copyts", "-i", path, "-map", "0:v:0", "-vsync", "0", "-vf", "showinfo", "-f", "null", "-"});
    std::optional<TimeBase> time_base;
    std::int64_t start = 0;
    std::vector<double> times;
    std::size_t line_start = 0;
    while (line_start < log.size()) {
        auto end = log.find_first_of("\r\n", line_start);
        std::string_view line(log.data() + line_start, (end == std::string::npos ? log.size() : end) - line_start);
        line_start = end == std::string::npos ? log.size() : end + 1;
        if (auto found = parse_start_microseconds(line))
            start = *found;
        if (auto found = parse_showinfo_time_base(line))
            time_base = *found;
        if (auto pts = parse_showinfo_pts(line); pts && time_base)
            times.push_back(time_base->seconds(*pts) - static_cast<double>(start) / 1e6);
    }
    return times;
}

}  // namespace snibo::test
