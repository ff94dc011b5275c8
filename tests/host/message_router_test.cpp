#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/message_router.h"
#include "support/support.h"

namespace snibo {
namespace {

using namespace test;

using nlohmann::json;
namespace fs = std::filesystem;

// The bridge and a table of operations as the window has them, minus the window.
class MessageRouterTest : public ::testing::Test {
protected:
    MessageRouterTest()
    {
        operations.add("echo", [](const json& arguments, ReplyHandle reply) { reply(Reply::success(arguments)); });
        operations.add("throws",
            [](const json& arguments, ReplyHandle) { throw std::runtime_error("library text " + arguments.dump()); });
    }

    // The reply of a message that is answered before route returns.
    Reply route(const json& message)
    {
        std::optional<Reply> answer;
        int replies = 0;
        router.route(message, [&](Reply reply) {
            ++replies;
            answer = std::move(reply);
        });
        EXPECT_EQ(replies, 1) << message;
        return answer.value_or(Reply{});
    }

    WorkerPool pool;
    CommandBridge bridge{BridgeContext{}, pool};
    ShellOperations operations;
    std::mutex progress_mutex;
    std::condition_variable progress_seen;
    std::vector<std::pair<json, double>> progress;  // task and seconds done
    MessageRouter router{bridge, operations, [this](const json& task, double done, double total) {
                             std::lock_guard lock(progress_mutex);
                             EXPECT_EQ(total, 60.0);
                             progress.emplace_back(task, done);
                             progress_seen.notify_all();
                         }};
};

TEST_F(MessageRouterTest, AnExportsTaskNamesItsProgressAndItsCancel)
{
    TempDir folder;
    auto source = folder / "long.mp4";
    run_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30:duration=60", "-c:v", "libx264", "-preset",
        "ultrafast", source.string()});
    std::promise<Reply> exported;
    router.route(
        {{"kind", "command"}, {"name", "vid_to_clip"}, {"task", "export 1"},
            {"args",
                {{"input", source.string()}, {"output", (folder / "clip.webm").string()}, {"start", "0us"},
                    {"duration", "60000000us"}, {"audio", false}, {"x", "0"}, {"y", "0"}, {"w", "1"}, {"h", "1"}}}},
        [&](Reply reply) { exported.set_value(std::move(reply)); });
    {
        std::unique_lock lock(progress_mutex);
        ASSERT_TRUE(progress_seen.wait_for(lock, std::chrono::seconds(60), [&] { return !progress.empty(); }));
        EXPECT_EQ(progress.front().first, "export 1");
    }
    EXPECT_EQ(route({{"kind", "command"}, {"name", "cancel"}, {"args", {{"id", "export 2"}}}}).value, false);
    EXPECT_EQ(route({{"kind", "command"}, {"name", "cancel"}, {"args", {{"id", "export 1"}}}}).value, true);
    auto reply = exported.get_future().get();
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "export cancelled");
    EXPECT_FALSE(fs::exists(folder / "clip.webm"));
}

TEST_F(MessageRouterTest, SendsCommandsToTheBridge)
{
    TempDir folder;
    write_file(folder / "a.mp4", "12345");
    auto stat =
        route({{"kind", "command"}, {"name", "filestat"}, {"args", {{"filename", (folder / "a.mp4").string()}}}});
    ASSERT_TRUE(stat.ok) << stat.value;
    EXPECT_EQ(stat.value.at(1), 5);

    auto missing = route({{"kind", "command"}, {"name", "filestat"}});
    EXPECT_EQ(missing.value,
        "invalid args `filename` for command `filestat`: command filestat missing required key filename");
    EXPECT_EQ(route({{"kind", "command"}, {"name", "nope"}, {"args", {}}}).value, "command nope not found");
}

TEST_F(MessageRouterTest, SendsShellMessagesToThePermittedOperations)
{
    auto echoed = route({{"kind", "shell"}, {"op", "echo"}, {"args", {{"title", "a"}}}});
    EXPECT_TRUE(echoed.ok);
    EXPECT_EQ(echoed.value, json({{"title", "a"}}));
    EXPECT_EQ(route({{"kind", "shell"}, {"op", "echo"}}).value, json::object());

    auto refused = route({{"kind", "shell"}, {"op", "fs.removeAll"}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, "operation fs.removeAll not permitted");
}

// An operation that throws answers with a text of ours, never the exception's.
TEST_F(MessageRouterTest, AnswersAThrowingOperationWithoutItsText)
{
    auto failed = route({{"kind", "shell"}, {"op", "throws"}, {"args", {{"secret", 1}}}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, "operation throws failed: invalid arguments");
}

TEST_F(MessageRouterTest, RefusesMessagesOfNoKnownKind)
{
    for (const char* message : {R"({"kind": "command"})", R"({"kind": "other", "name": "filestat"})",
             R"({"name": "filestat"})", R"({"kind": 1, "op": "echo"})", "[]", "null", "\"command\""}) {
        auto refused = route(json::parse(message));
        EXPECT_FALSE(refused.ok) << message;
        EXPECT_EQ(refused.value, "malformed message") << message;
    }
}

}  // namespace
}  // namespace snibo
