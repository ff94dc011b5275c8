// Drives the snibo-bridge program through its standard input and output, as any client would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_descriptor.h"
#include "engine/process.h"
#include "host/file_commands.h"
#include "support/desktop.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BridgeRun {
    int exit_code = -1;
    std::vector<json> replies;  // in the order they were written

    // The reply with this id; fails the test unless there is exactly one.
    json reply(const json& id) const
    {
        json found;
        int count = 0;
        for (const auto& reply : replies) {
            if (reply.at("id") == id) {
                found = reply;
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << "replies with id " << id.dump();
        return found;
    }
};

// A running bridge, fed and read line by line as any client would. The desktop's variables are
// cleared, so that revealing a file opens no window on a developer's desktop; `environment`
// ("NAME=value") is set over the rest.
class BridgeProcess {
public:
    explicit BridgeProcess(const std::vector<std::string>& environment = {})
    {
        ::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> argv = {
            "env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR"};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back(SNIBO_BRIDGE_PATH);
        auto child = spawn({.argv = argv, .input = Stream::Pipe, .output = Stream::Pipe, .error = Stream::Inherit});
        if (!child)
            throw std::runtime_error(child.error().message);
        m_child.emplace(std::move(*child));
    }

    // Writes the text whole; false when the bridge no longer reads.
    bool send(const std::string& text) { return write_all(m_child->input_fd(), text).ok(); }

    void close_input() { m_child->close_input(); }

    // The next reply line as written, or none at the end of the output.
    std::optional<std::string> next_line()
    {
        for (;;) {
            if (auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            char chunk[65536];
            auto count = read_some(m_child->output_fd(), chunk);
            if (!count || *count == 0) {
                EXPECT_TRUE(m_buffer.empty()) << "an unfinished last line";
                return std::nullopt;
            }
            m_buffer.append(chunk, *count);
        }
    }

    std::optional<json> next_reply()
    {
        auto line = next_line();
        return line ? std::optional<json>(json::parse(*line)) : std::nullopt;
    }

    int wait()
    {
        auto status = m_child->wait();
        return status && status->exited ? status->code : -1;
    }

private:
    std::optional<ChildProcess> m_child;
    std::string m_buffer;
};

// Feeds the lines to a fresh bridge, closes its input and collects every reply until it exits.
BridgeRun run_bridge(const std::vector<std::string>& lines, const std::vector<std::string>& environment = {})
{
    BridgeProcess bridge(environment);
    std::string input;
    for (const auto& line : lines)
        input += line + "\n";
    // Written from a thread of its own: the bridge may answer before it has read everything,
    // and a full pipe each way would otherwise stop both sides.
    std::thread writer([&] {
        bridge.send(input);
        bridge.close_input();
    });
    BridgeRun run;
    while (auto reply = bridge.next_reply())
        run.replies.push_back(std::move(*reply));
    writer.join();
    run.exit_code = bridge.wait();
    return run;
}

std::string request(int id, const std::string& command, const json& arguments)
{
    return json{{"id", id}, {"cmd", command}, {"args", arguments}}.dump();
}

json still_arguments()
{
    return {{"input", "/no/such/video.mp4"}, {"output", "/tmp/out.png"}, {"time", "0us"}, {"x", "0"}, {"y", "0"},
        {"w", "1"}, {"h", "1"}};
}

json clip_arguments()
{
    return {{"input", "/no/such/video.mp4"}, {"output", "/tmp/out.mp4"}, {"start", "0us"}, {"duration", "1000000us"},
        {"audio", true}, {"x", "0"}, {"y", "0"}, {"w", "1"}, {"h", "1"}};
}

TEST(Bridge, AnswersWithTheBridgesOwnErrorTexts)
{
    auto zero_x = still_arguments();
    zero_x["x"] = 0;
    auto numeric_audio = clip_arguments();
    numeric_audio["audio"] = 1;
    struct Case {
        std::string command;
        json arguments;
        std::string error;
    } cases[] = {
        {"Filestat", {{"filename", "/"}}, "command Filestat not found"},
        {"filestat ", {{"filename", "/"}}, "command filestat  not found"},
        {"vid_to_img", json::object(),
            "invalid args `input` for command `vid_to_img`: command vid_to_img missing required key input"},
        {"vid_to_img", zero_x,
            "invalid args `x` for command `vid_to_img`: invalid type: integer `0`, expected a string"},
        {"vid_to_clip", numeric_audio,
            "invalid args `audio` for command `vid_to_clip`: invalid type: integer `1`, expected a boolean"},
        {"showfile", {{"filename", nullptr}},
            "invalid args `filename` for command `showfile`: invalid type: null, expected a string"},
        {"filestat", json::object(),
            "invalid args `filename` for command `filestat`: command filestat missing required key filename"},
        {"filestat", json::array({"/"}),
            "invalid args `filename` for command `filestat`: command filestat missing required key filename"},
        {"filestat", {{"filename", "/no/such/file"}}, "Failed to stat file"},
        {"vid_to_img", still_arguments(), "Source video does not exist"},
        {"frame_pictures", {{"input", "/v.mp4"}, {"time", "0us"}, {"count", 1}, {"width", 8193}, {"height", 1}},
            "invalid args `width` for command `frame_pictures`: invalid value: integer `8193`, expected a whole number "
            "from 1 to 8192"},
        {"frame_times", {{"input", "/no/such/video.mp4"}}, "Source video does not exist"},
    };
    std::vector<std::string> lines;
    for (size_t i = 0; i < std::size(cases); ++i)
        lines.push_back(request(static_cast<int>(i), cases[i].command, cases[i].arguments));
    auto run = run_bridge(lines);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.replies.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(run.reply(i), (json{{"id", i}, {"err", cases[i].error}})) << cases[i].command;
}

TEST(Bridge, ChecksEveryArgumentOfEveryCommandInOrder)
{
    struct Command {
        std::string name;
        json arguments;
    } commands[] = {
        {"vid_to_img", still_arguments()},
        {"vid_to_clip", clip_arguments()},
        {"vid_to_clip_copy",
            {{"input", "/no/such/video.mp4"}, {"output", "/tmp/out.mp4"}, {"start", "0us"}, {"duration", "1000000us"},
                {"audio", true}}},
        {"filestat", {{"filename", "/"}}},
        {"showfile", {{"filename", "/no/such/file"}}},
        {"frame_times", {{"input", "/no/such/video.mp4"}}},
        {"frame_pictures",
            {{"input", "/no/such/video.mp4"}, {"time", "0us"}, {"count", 1}, {"width", 16}, {"height", 16}}},
        {"waveform", {{"input", "/no/such/video.mp4"}, {"columns", 4}}},
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (const auto& command : commands) {
        for (const auto& argument : command.arguments.items()) {
            const auto& name = argument.key();
            std::string prefix = "invalid args `" + name + "` for command `" + command.name + "`: ";
            // Every other JSON type in its place, the others left valid.
            bool is_flag = argument.value().is_boolean(), is_number = argument.value().is_number();
            for (const json& wrong : {is_number ? json("5") : json(5), json(0.5), json(nullptr), json::array(),
                     json::object(), is_flag ? json("true") : json(true)}) {
                json arguments = command.arguments;
                arguments[name] = wrong;
                lines.push_back(request(static_cast<int>(lines.size()), command.name, arguments));
                expected.push_back(prefix + "invalid type: ");
            }
            json arguments = command.arguments;
            arguments.erase(name);
            lines.push_back(request(static_cast<int>(lines.size()), command.name, arguments));
            expected.push_back(prefix + "command " + command.name + " missing required key " + name);
        }
    }
    auto run = run_bridge(lines);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.replies.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto reply = run.reply(i);
        ASSERT_TRUE(reply.contains("err")) << lines[i];
        EXPECT_TRUE(reply["err"].get<std::string>().starts_with(expected[i])) << reply["err"] << "\n" << lines[i];
    }
}

TEST(Bridge, ReadsArgumentsInTheOrderOfTheCommandTable)
{
    // All wrong at once: the first in the table's order is the one named.
    json still = {{"h", 1}, {"w", 1}, {"y", 1}, {"x", 1}, {"time", 1}, {"output", 1}};
    json clip = {{"h", 1}, {"w", 1}, {"y", 1}, {"x", 1}, {"audio", "yes"}, {"duration", 1}};
    auto run = run_bridge({request(1, "vid_to_img", still), request(2, "vid_to_clip", clip)});
    EXPECT_EQ(run.reply(1)["err"],
        "invalid args `input` for command `vid_to_img`: command vid_to_img missing required key input");
    clip["input"] = "a";
    clip["output"] = "b";
    clip["start"] = "0us";
    run = run_bridge({request(2, "vid_to_clip", clip)});
    EXPECT_EQ(run.reply(2)["err"],
        "invalid args `duration` for command `vid_to_clip`: invalid type: integer `1`, expected a string");
    clip["duration"] = "1us";
    run = run_bridge({request(3, "vid_to_clip", clip)});
    EXPECT_EQ(run.reply(3)["err"],
        "invalid args `audio` for command `vid_to_clip`: invalid type: string \"yes\", expected a boolean");
}

TEST(Bridge, AnswersTheQuickCommandsWithTheirValues)
{
    test::TempDir dir;
    test::write_file(dir / "ten", "0123456789");
    struct stat status;
    ASSERT_EQ(::stat((dir / "ten").c_str(), &status), 0);
    auto milliseconds = static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;

    auto run = run_bridge({
        request(1, "filestat", {{"filename", (dir / "ten").string()}, {"unused", 1}}),
        request(2, "showfile", {{"filename", (dir / "ten").string()}}),
        request(3, "showfile", {{"filename", "/no/such/folder/clip.mp4"}}),
        request(4, "is_ffmpeg_installed", {{"please", true}}),
        R"({"id": 5, "cmd": "is_ffmpeg_installed"})",
        // FFmpeg works from the search path, so nothing is downloaded.
        request(6, "install_ffmpeg", json::object()),
    });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.replies.size(), 6u);
    EXPECT_EQ(run.reply(1), (json{{"id", 1}, {"ok", {milliseconds, 10}}}));
    EXPECT_EQ(run.reply(2), (json{{"id", 2}, {"ok", nullptr}}));
    EXPECT_EQ(run.reply(3), (json{{"id", 3}, {"ok", nullptr}}));
    EXPECT_EQ(run.reply(4), (json{{"id", 4}, {"ok", true}}));
    EXPECT_EQ(run.reply(5), (json{{"id", 5}, {"ok", true}}));
    EXPECT_EQ(run.reply(6), (json{{"id", 6}, {"ok", nullptr}}));
}

// Theora has no hardware decoder, so "-hwaccel auto" probes no devices and logs no errors of
// theirs on machines without them.
TEST(Bridge, ExportsStillsAndClips)
{
    test::TempDir dir;
    test::make_video(dir / "in.ogv");
    json still = {{"input", (dir / "in.ogv").string()}, {"output", (dir / "frame.png").string()}, {"time", "500000us"},
        {"x", "0.25"}, {"y", "0.25"}, {"w", "0.5"}, {"h", "0.5"}};
    json clip = {{"input", (dir / "in.ogv").string()}, {"output", (dir / "clip.mp4").string()}, {"start", "0us"},
        {"duration", "1000000us"}, {"audio", false}, {"x", "0"}, {"y", "0"}, {"w", "0.5"}, {"h", "0.5"}};

    auto run = run_bridge({request(1, "vid_to_img", still), request(2, "vid_to_clip", clip)});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.reply(1), (json{{"id", 1}, {"ok", nullptr}}));
    EXPECT_EQ(run.reply(2), (json{{"id", 2}, {"ok", nullptr}}));
    EXPECT_EQ(test::probe_size(dir / "frame.png"), "160x120");
    EXPECT_EQ(test::probe_size(dir / "clip.mp4"), "160x120");
    EXPECT_EQ(test::probe_stream_types(dir / "clip.mp4"), "video\n");
}

TEST(Bridge, CopiesAClipWithProgress)
{
    test::TempDir dir;
    test::make_video(dir / "in.mp4", {.width = 160, .height = 120, .seconds = 3, .extra_arguments = {"-g", "30"}});
    json clip{{"input", (dir / "in.mp4").string()}, {"output", (dir / "clip.mp4").string()}, {"start", "1000000us"},
        {"duration", "1000000us"}, {"audio", false}};
    auto run = run_bridge({json{{"id", 1}, {"cmd", "vid_to_clip_copy"}, {"progress", true}, {"args", clip}}.dump()});
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_GE(run.replies.size(), 2u);
    // FFmpeg's last word on how far it came is about the whole clip: the time of its last packet.
    auto last_progress = run.replies[run.replies.size() - 2];
    ASSERT_TRUE(last_progress.contains("progress")) << last_progress.dump();
    auto total = last_progress["progress"]["total"].get<double>();
    EXPECT_NEAR(total, 1, 0.1);
    EXPECT_NEAR(last_progress["progress"]["done"].get<double>(), total, 0.1);
    EXPECT_EQ(run.replies.back(), (json{{"id", 1}, {"ok", nullptr}}));
    EXPECT_EQ(test::probe_stream_types(dir / "clip.mp4"), "video\n");
}

TEST(Bridge, ListsFrameTimesAndShowsFramePictures)
{
    test::TempDir dir;
    test::make_video(dir / "in.mp4", {.width = 160, .height = 120, .seconds = 1});
    auto input = (dir / "in.mp4").string();
    json pictures = {{"input", input}, {"time", "33233us"}, {"count", 2}, {"width", 32}, {"height", 24}};
    test::make_video(dir / "mute.mp4", {.width = 160, .height = 120, .seconds = 1, .audio = false});
    auto run = run_bridge({request(1, "frame_times", {{"input", input}}), request(2, "frame_pictures", pictures),
        request(3, "frame_times", {{"input", (dir / "none.mp4").string()}}),
        request(4, "waveform", {{"input", input}, {"columns", 4}}),
        request(5, "waveform", {{"input", input}, {"columns", 4}}),
        request(6, "waveform", {{"input", (dir / "mute.mp4").string()}, {"columns", 4}})});
    EXPECT_EQ(run.exit_code, 0);

    // Whole microseconds keep the reply short.
    EXPECT_EQ(run.reply(1)["ok"]["keys"], json::array({0.0}));
    auto times = run.reply(1)["ok"]["times"];
    ASSERT_EQ(times.size(), 30u);
    EXPECT_EQ(times.dump().substr(0, 35), "[0.0,0.033333,0.066667,0.1,0.133333");
    EXPECT_EQ(times.back(), 0.966667);

    auto frames = run.reply(2)["ok"];
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& frame : frames)
        EXPECT_TRUE(frame.get<std::string>().starts_with("data:image/jpeg;base64,/9j/")) << frame.dump().substr(0, 40);
    EXPECT_EQ(run.reply(3)["err"], "Source video does not exist");

    // FFmpeg's sine is an eighth of full scale; asked twice, the same peaks come back.
    auto peaks = run.reply(4)["ok"];
    ASSERT_EQ(peaks.size(), 4u) << peaks.dump();
    for (const auto& peak : peaks)
        EXPECT_NEAR(peak.get<double>(), 0.125, 0.02);
    EXPECT_EQ(run.reply(5)["ok"], peaks);
    EXPECT_EQ(run.reply(6)["ok"], json::array());
}

// A named pipe or a device would hold FFmpeg for good, waiting for a writer or reading without end.
TEST(Bridge, RefusesExportsFromOrToWhatIsNoFile)
{
    test::TempDir dir;
    test::make_video(dir / "in.ogv", {.seconds = 1});
    auto source = (dir / "in.ogv").string(), pipe = (dir / "pipe.mp4").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string input;
        std::string output;
        std::string error;
    } cases[] = {
        {pipe, (dir / "out.png").string(), "Source video " + pipe + " is a named pipe, not a file"},
        {"/dev/zero", (dir / "out.png").string(), "Source video /dev/zero is a device, not a file"},
        {source, pipe, "Output " + pipe + " is a named pipe, not a file"},
        {source, "/dev/null", "Output /dev/null is a device, not a file"},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases) {
        auto still = still_arguments(), clip = clip_arguments();
        for (auto* arguments : {&still, &clip}) {
            (*arguments)["input"] = c.input;
            (*arguments)["output"] = c.output;
        }
        lines.push_back(request(static_cast<int>(lines.size()), "vid_to_img", still));
        lines.push_back(request(static_cast<int>(lines.size()), "vid_to_clip", clip));
    }
    // An output that does not exist yet is written.
    auto fresh = still_arguments();
    fresh["input"] = source;
    fresh["output"] = (dir / "fresh.png").string();
    lines.push_back(request(100, "vid_to_img", fresh));
    auto run = run_bridge(lines);
    EXPECT_EQ(run.exit_code, 0);
    for (std::size_t i = 0; i < lines.size() - 1; ++i)
        EXPECT_EQ(run.reply(i), (json{{"id", i}, {"err", cases[i / 2].error}}));
    EXPECT_EQ(run.reply(100), (json{{"id", 100}, {"ok", nullptr}}));
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(Bridge, RunsTwoClipExportsSideBySide)
{
    test::TempDir dir;
    test::make_video(dir / "in.ogv");
    std::vector<std::string> lines;
    for (int id : {1, 2}) {
        json clip = {{"input", (dir / "in.ogv").string()},
            {"output", (dir / ("clip" + std::to_string(id) + ".mp4")).string()}, {"start", "0us"},
            {"duration", "2000000us"}, {"audio", true}, {"x", "0"}, {"y", "0"}, {"w", "1"}, {"h", "1"}};
        lines.push_back(request(id, "vid_to_clip", clip));
    }
    auto run = run_bridge(lines);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.replies.size(), 2u);
    for (int id : {1, 2}) {
        EXPECT_EQ(run.reply(id), (json{{"id", id}, {"ok", nullptr}}));
        EXPECT_EQ(test::probe_size(dir / ("clip" + std::to_string(id) + ".mp4")), "320x240");
    }
}

TEST(Bridge, AnswersEveryLineOfBadInputOnceAndEndsCleanly)
{
    std::string huge(4 << 20, 'a');
    std::vector<std::string> lines = {
        // Not JSON, not an object, no usable command: answered without an id where none was read.
        "{\"id\": 1, \"cmd\": ",
        "not json at all",
        "[1, 2, 3]",
        "\"filestat\"",
        R"({"cmd": "Filestat", "args": {"filename": "/"}})",
        R"({"id": 2})",
        R"({"id": 3, "cmd": 7})",
        R"({"id": 4, "cmd": null})",
        // Invalid UTF-8, in a text and outside one.
        "{\"id\": 5, \"cmd\": \"filestat\", \"args\": {\"filename\": \"\xff\xfe\"}}",
        "\xc3\x28",
        // NUL inside texts.
        R"({"id": 6, "cmd": "filestat", "args": {"filename": "/etc\u0000/passwd"}})",
        R"({"id": 7, "cmd": "showfile", "args": {"filename": "/tmp/a\u0000b"}})",
        R"({"id": 8, "cmd": "file\u0000stat", "args": {}})",
        // Numbers where texts belong.
        R"({"id": 9, "cmd": "filestat", "args": {"filename": 12}})",
        R"({"id": 10, "cmd": "vid_to_img", "args": {"input": 1.5}})",
        // Megabytes of text: a path too long to examine, a name too long to know, and a line
        // that breaks off inside one.
        request(11, "filestat", {{"filename", huge}}),
        request(12, huge, json::object()),
        "{\"id\": 13, \"cmd\": \"" + huge,
        // Ids of any kind are given back as they came.
        R"({"id": {"nested": [1]}, "cmd": "Filestat"})",
    };
    auto run = run_bridge(lines);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.replies.size(), lines.size());

    int without_id = 0;
    for (const auto& reply : run.replies) {
        EXPECT_TRUE(reply.contains("err") || reply.contains("ok")) << reply.dump().substr(0, 200);
        if (reply["id"].is_null()) {
            ++without_id;
            EXPECT_TRUE(reply.contains("err")) << reply.dump();
        }
    }
    // The first five lines, and the three that are no JSON: bad UTF-8 in a text and outside
    // one, and the huge line broken off.
    EXPECT_EQ(without_id, 8);
    EXPECT_TRUE(run.reply(2).contains("err"));
    EXPECT_TRUE(run.reply(3).contains("err"));
    EXPECT_TRUE(run.reply(4).contains("err"));
    EXPECT_EQ(run.reply(6)["err"], "Failed to stat file");
    EXPECT_EQ(run.reply(7), (json{{"id", 7}, {"ok", nullptr}}));
    EXPECT_EQ(run.reply(8)["err"], std::string("command file") + '\0' + "stat not found");
    EXPECT_EQ(run.reply(9)["err"],
        "invalid args `filename` for command `filestat`: invalid type: integer `12`, expected a string");
    EXPECT_EQ(run.reply(10)["err"],
        "invalid args `input` for command `vid_to_img`: invalid type: floating point `1.5`, expected a string");
    EXPECT_EQ(run.reply(11)["err"], "Failed to stat file");
    EXPECT_EQ(run.reply(12)["err"], "command " + huge + " not found");
    EXPECT_EQ(run.reply(json{{"nested", {1}}})["err"], "command Filestat not found");
}

TEST(Bridge, AnswersHostileRequestLinesOnceEachAndKeepsAnswering)
{
    std::string deep(70'000, '[');
    struct Case {
        std::string line;
        std::string reply_start;  // the reply line as written, up to its error text
    } cases[] = {
        {"{\"id\": " + deep + "1" + std::string(70'000, ']') + ", \"cmd\": \"filestat\"}",
            R"({"id":null,"err":"malformed request: nested deeper than)"},
        {R"({"id": 2, "cmd": "filestat", "args": {"filename": 1e400}})",
            R"({"id":null,"err":"malformed request: a number out of range)"},
        {"{\"id\": " + deep, R"({"id":null,"err":"malformed request: nested deeper than)"},
        {std::string(R"({"id": 3, "cmd": "filestat", "args": {"filename": "/"}})") + '\0' + "garbage",
            R"({"id":null,"err":"malformed request: a NUL byte)"},
        {R"({"id": 123456789012345678901234567890, "cmd": "Filestat"})",
            R"({"id":123456789012345678901234567890,"err":"command Filestat not found"})"},
        {R"({"id": -18446744073709551617, "cmd": "filestat"})",
            R"({"id":-18446744073709551617,"err":"invalid args `filename`)"},
        {R"({"id": 4, "cmd": "filestat", "args": {"filename": "/"}})", R"({"id":4,"ok":[)"},
    };
    BridgeProcess bridge;
    for (const auto& c : cases) {
        ASSERT_TRUE(bridge.send(c.line + "\n"));
        auto reply = bridge.next_line();
        ASSERT_TRUE(reply) << c.line.substr(0, 80);
        EXPECT_TRUE(reply->starts_with(c.reply_start)) << *reply;
        EXPECT_EQ(reply->find("json.exception"), std::string::npos) << *reply;
    }
    bridge.close_input();
    EXPECT_EQ(bridge.next_line(), std::nullopt);
    EXPECT_EQ(bridge.wait(), 0);
}

TEST(Bridge, EndsAtOnceOnEmptyInput)
{
    auto run = run_bridge({});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.replies.empty());
}

TEST(Bridge, AnswersTheQuickCommandsAtOnceWhileExportsRun)
{
    test::TempDir dir;
    auto release = dir / "release";
    // FFmpeg's stand-in: "-version" answers at once, and an export holds until the test releases
    // it, or a minute has passed, so that a bridge that keeps the quick commands waiting fails
    // this test instead of hanging it.
    fs::create_directory(dir / "bin");
    test::write_executable(dir / "bin/ffmpeg",
        "#!/bin/sh\n[ \"$1\" = -version ] && exit 0\ni=0\nwhile [ ! -e '" + release.string() +
            "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\n");
    test::write_file(dir / "in.mp4", "");
    BridgeProcess bridge({"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH")});

    // Twice as many exports as the machine has processors, and two more.
    int exports = 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) + 2;
    for (int id = 0; id < exports; ++id) {
        auto output = (dir / ("out" + std::to_string(id))).string();
        json arguments = id % 2 ? still_arguments() : clip_arguments();
        arguments["input"] = (dir / "in.mp4").string();
        arguments["output"] = output + (id % 2 ? ".png" : ".mp4");
        ASSERT_TRUE(bridge.send(request(id, id % 2 ? "vid_to_img" : "vid_to_clip", arguments) + "\n"));
    }
    ASSERT_TRUE(bridge.send(request(100, "is_ffmpeg_installed", json::object()) + "\n" +
        request(101, "filestat", {{"filename", (dir / "in.mp4").string()}}) + "\n"));

    std::set<json> answered_first;
    for (int i = 0; i < 2; ++i) {
        auto reply = bridge.next_reply();
        ASSERT_TRUE(reply);
        answered_first.insert(reply->at("id"));
        EXPECT_FALSE(reply->contains("err")) << reply->dump();
    }
    EXPECT_EQ(answered_first, (std::set<json>{100, 101}));

    test::write_file(release, "");
    bridge.close_input();
    std::set<json> exported;
    while (auto reply = bridge.next_reply()) {
        EXPECT_EQ(reply->value("ok", json("missing")), nullptr) << reply->dump();
        exported.insert(reply->at("id"));
    }
    EXPECT_EQ(exported.size(), static_cast<size_t>(exports));
    EXPECT_EQ(bridge.wait(), 0);
}

// Whether any process still running was started with `text` among its arguments.
bool any_process_mentions(const std::string& text)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that ended meanwhile reads as nothing.
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (arguments.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(Bridge, ReportsProgressAndCancelsAnExportLeavingNothingBehind)
{
    test::TempDir dir;
    auto source = dir / "long.mp4";
    test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30:duration=120", "-c:v", "libx264", "-preset",
        "ultrafast", source.string()});
    // A file already at the output stays until an export replaces it whole.
    auto output = dir / "clip.mp4";
    test::write_file(output, "old");
    auto clip = [&](const std::string& duration) {
        return json{{"input", source.string()}, {"output", output.string()}, {"start", "0us"}, {"duration", duration},
            {"audio", false}, {"x", "0"}, {"y", "0"}, {"w", "1"}, {"h", "1"}};
    };

    BridgeProcess bridge;
    ASSERT_TRUE(bridge.send(
        json{{"id", "long"}, {"cmd", "vid_to_clip"}, {"progress", true}, {"args", clip("120000000us")}}.dump() + "\n"));
    // Progress comes before the reply, rising, never past the clip's length.
    double done = 0;
    for (int seen = 0; seen < 2;) {
        auto line = bridge.next_reply();
        ASSERT_TRUE(line);
        ASSERT_EQ(line->at("id"), "long") << line->dump();
        ASSERT_TRUE(line->contains("progress")) << line->dump();
        auto progress = line->at("progress");
        EXPECT_EQ(progress.at("total"), 120.0);
        EXPECT_GE(progress.at("done").get<double>(), done);
        EXPECT_LE(progress.at("done").get<double>(), 120.0);
        done = progress.at("done").get<double>();
        ++seen;
    }
    EXPECT_TRUE(any_process_mentions(dir.path().string()));

    ASSERT_TRUE(bridge.send(request(1, "cancel", {{"id", "long"}}) + "\n"));
    std::map<json, json> replies;
    while (replies.size() < 2) {
        auto line = bridge.next_reply();
        ASSERT_TRUE(line);
        if (!line->contains("progress"))
            replies[line->at("id")] = *line;
    }
    EXPECT_EQ(replies[1].value("ok", json()), true);
    EXPECT_EQ(replies["long"].value("err", json()), "export cancelled");
    EXPECT_FALSE(any_process_mentions(dir.path().string()));
    EXPECT_EQ(test::read_file(output), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // Nothing is left to cancel; a whole export then replaces the old file.
    ASSERT_TRUE(bridge.send(request(2, "cancel", {{"id", "long"}}) + "\n" +
        json{{"id", 3}, {"cmd", "vid_to_clip"}, {"args", clip("500000us")}}.dump() + "\n"));
    bridge.close_input();
    while (auto line = bridge.next_reply())
        replies[line->at("id")] = *line;
    EXPECT_EQ(replies[2].value("ok", json()), false);
    EXPECT_EQ(replies[3].value("ok", json("missing")), nullptr) << replies[3].dump();
    EXPECT_NE(test::read_file(output), "old");
    EXPECT_EQ(bridge.wait(), 0);
}

// A folder name with what means something else in a URI, and a file name with a space and a
// letter outside ASCII.
fs::path odd_clip(const test::TempDir& dir)
{
    fs::create_directory(dir / "a b#c%20d");
    auto clip = dir / "a b#c%20d" / "clip é.mp4";
    test::write_file(clip, "not a video");
    return clip;
}

TEST(Bridge, ShowfileOpensTheHoldingFolderWhenNoFileManagerAnswers)
{
    test::TempDir dir;
    auto clip = odd_clip(dir);
    fs::create_directory(dir / "bus");
    test::PrivateSessionBus bus(dir / "bus");
    // No session bus at all, and a bus on which no file manager runs.
    for (const auto& address : {std::string(), bus.address()}) {
        auto desktop = dir / ("desktop" + std::to_string(address.size()));
        test::RecordingDefaultApplication opener(desktop);
        auto environment = opener.environment();
        if (!address.empty())
            environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        auto run = run_bridge({request(1, "showfile", {{"filename", clip.string()}})}, environment);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.reply(1), (json{{"id", 1}, {"ok", nullptr}}));
        EXPECT_EQ(opener.opened(1), std::vector<std::string>{clip.parent_path().string()}) << address;
    }
}

TEST(Bridge, ShowfileAsksTheFileManagerOnTheSessionBus)
{
    test::TempDir dir;
    auto clip = odd_clip(dir);
    fs::create_directory(dir / "bus");
    test::PrivateSessionBus bus(dir / "bus");
    test::FakeFileManager file_manager(bus.address());
    test::RecordingDefaultApplication opener(dir / "desktop");
    auto environment = opener.environment();
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());

    auto run = run_bridge({request(1, "showfile", {{"filename", clip.string()}}),
                              request(2, "showfile", {{"filename", (dir / "missing.mp4").string()}})},
        environment);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.reply(1), (json{{"id", 1}, {"ok", nullptr}}));
    EXPECT_EQ(run.reply(2), (json{{"id", 2}, {"ok", nullptr}}));
    // The bridge ends only once every reveal is over, so both requests are in, in either order:
    // each reveal goes its own way.
    auto shown = file_manager.shown();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{*file_url(clip), *file_url(dir / "missing.mp4")}));
    EXPECT_FALSE(fs::exists(dir / "desktop/opened"));
}

// A session bus that takes connections and never says a word: the kernel completes each connection
// in the listening socket's queue, and nobody ever reads from it or answers.
class SilentBus {
public:
    explicit SilentBus(const fs::path& path) : m_address("unix:path=" + path.string())
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!m_socket || ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket.get(), 64) != 0)
            throw std::runtime_error("cannot listen on " + path.string());
    }

    const std::string& address() const { return m_address; }

private:
    std::string m_address;
    FileDescriptor m_socket;
};

TEST(Bridge, ShowfileOnASessionBusThatNeverAnswersHoldsUpNothing)
{
    test::TempDir dir;
    auto clip = odd_clip(dir);
    SilentBus bus(dir / "bus");
    BridgeProcess bridge({"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});

    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(bridge.send(request(1, "showfile", {{"filename", clip.string()}}) + "\n" +
        request(2, "filestat", {{"filename", clip.string()}}) + "\n"));
    auto showfile = bridge.next_reply();
    auto filestat = bridge.next_reply();
    // The limit within which showfile must answer, whatever the bus does; the filestat behind it
    // must not wait for the bus at all.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
    ASSERT_TRUE(showfile && filestat);
    EXPECT_EQ(*showfile, (json{{"id", 1}, {"ok", nullptr}}));
    EXPECT_EQ(filestat->at("ok").at(1), 11);

    // The reveal gives up on the bus after its few seconds, and the bridge ends. (Opening the
    // folder instead is tried, but starting an application needs the session bus too.)
    bridge.close_input();
    EXPECT_EQ(bridge.next_line(), std::nullopt);
    EXPECT_EQ(bridge.wait(), 0);
}

}  // namespace
}  // namespace snibo
