// Drives the snibo-bridge program through its standard input and output, as any client would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/process.h"
#include "support/support.h"

namespace snibo {
namespace {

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

// Feeds the lines to a fresh bridge, closes its input and collects every reply until it exits.
// The desktop's variables are cleared, so that revealing a file opens no window on a
// developer's desktop.
BridgeRun run_bridge(const std::vector<std::string>& lines)
{
    ::signal(SIGPIPE, SIG_IGN);
    auto child = spawn({
        .argv = {"env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
            "XDG_RUNTIME_DIR", SNIBO_BRIDGE_PATH},
        .input = Stream::Pipe,
        .output = Stream::Pipe,
        .error = Stream::Inherit,
        .working_directory = {},
    });
    if (!child) {
        ADD_FAILURE() << child.error().message;
        return {};
    }
    std::string input;
    for (const auto& line : lines)
        input += line + "\n";
    // Written from a thread of its own: the bridge may answer before it has read everything,
    // and a full pipe each way would otherwise stop both sides.
    std::thread writer([&] {
        for (size_t written = 0; written < input.size();) {
            ssize_t count = ::write(child->input_fd(), input.data() + written, input.size() - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            written += static_cast<size_t>(count);
        }
        child->close_input();
    });
    std::string output;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(child->output_fd(), buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        output.append(buffer, static_cast<size_t>(count));
    }
    writer.join();
    BridgeRun run;
    auto status = child->wait();
    run.exit_code = status && status->exited ? status->code : -1;
    EXPECT_TRUE(output.empty() || output.back() == '\n') << "an unfinished last line";
    for (size_t start = 0; start < output.size();) {
        auto end = output.find('\n', start);
        run.replies.push_back(json::parse(output.substr(start, end - start)));
        start = end + 1;
    }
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
        {"vid_to_img", json::object(), "invalid args `input` for command `vid_to_img`: command vid_to_img missing required key input"},
        {"vid_to_img", zero_x, "invalid args `x` for command `vid_to_img`: invalid type: integer `0`, expected a string"},
        {"vid_to_clip", numeric_audio, "invalid args `audio` for command `vid_to_clip`: invalid type: integer `1`, expected a boolean"},
        {"showfile", {{"filename", nullptr}}, "invalid args `filename` for command `showfile`: invalid type: null, expected a string"},
        {"filestat", json::object(), "invalid args `filename` for command `filestat`: command filestat missing required key filename"},
        {"filestat", json::array({"/"}), "invalid args `filename` for command `filestat`: command filestat missing required key filename"},
        {"filestat", {{"filename", "/no/such/file"}}, "Failed to stat file"},
        {"vid_to_img", still_arguments(), "Source video does not exist"},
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
        {"filestat", {{"filename", "/"}}},
        {"showfile", {{"filename", "/no/such/file"}}},
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (const auto& command : commands) {
        for (const auto& argument : command.arguments.items()) {
            const auto& name = argument.key();
            std::string prefix = "invalid args `" + name + "` for command `" + command.name + "`: ";
            // Every other JSON type in its place, the others left valid.
            bool is_flag = argument.value().is_boolean();
            for (const json& wrong : {json(5), json(0.5), json(nullptr), json::array(), json::object(),
                     is_flag ? json("true") : json(true)}) {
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
    EXPECT_EQ(run.reply(1)["err"], "invalid args `input` for command `vid_to_img`: command vid_to_img missing required key input");
    clip["input"] = "a";
    clip["output"] = "b";
    clip["start"] = "0us";
    run = run_bridge({request(2, "vid_to_clip", clip)});
    EXPECT_EQ(run.reply(2)["err"], "invalid args `duration` for command `vid_to_clip`: invalid type: integer `1`, expected a string");
    clip["duration"] = "1us";
    run = run_bridge({request(3, "vid_to_clip", clip)});
    EXPECT_EQ(run.reply(3)["err"], "invalid args `audio` for command `vid_to_clip`: invalid type: string \"yes\", expected a boolean");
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

TEST(Bridge, RunsTwoClipExportsSideBySide)
{
    test::TempDir dir;
    test::make_video(dir / "in.ogv");
    std::vector<std::string> lines;
    for (int id : {1, 2}) {
        json clip = {{"input", (dir / "in.ogv").string()}, {"output", (dir / ("clip" + std::to_string(id) + ".mp4")).string()},
            {"start", "0us"}, {"duration", "2000000us"}, {"audio", true}, {"x", "0"}, {"y", "0"}, {"w", "1"}, {"h", "1"}};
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
    EXPECT_EQ(run.reply(9)["err"], "invalid args `filename` for command `filestat`: invalid type: integer `12`, expected a string");
    EXPECT_EQ(run.reply(10)["err"], "invalid args `input` for command `vid_to_img`: invalid type: floating point `1.5`, expected a string");
    EXPECT_EQ(run.reply(11)["err"], "Failed to stat file");
    EXPECT_EQ(run.reply(12)["err"], "command " + huge + " not found");
    EXPECT_EQ(run.reply(json{{"nested", {1}}})["err"], "command Filestat not found");
}

TEST(Bridge, EndsAtOnceOnEmptyInput)
{
    auto run = run_bridge({});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.replies.empty());
}

}  // namespace
}  // namespace snibo
