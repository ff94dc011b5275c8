#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "host/gtk/media_server.h"
#include "host/media_url.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

struct Response {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Fetches with curl exactly the address given: no dot-segment clean-up, no retries.
Response fetch(const std::string& url, std::vector<std::string> options = {})
{
    std::vector<std::string> argv{"curl", "--silent", "--show-error", "--path-as-is", "--include", "--max-time", "20"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(url);
    auto output = test::run_command(argv).output;

    Response response;
    auto end = output.find("\r\n\r\n");
    if (end == std::string::npos)
        return response;
    std::string head = output.substr(0, end);
    response.body = output.substr(end + 4);
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    response.status = std::stoi(line.substr(line.find(' ') + 1, 3));
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        response.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return response;
}

// Several chunks' worth of bytes in which every offset is recognisable.
std::string sample_bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// The server runs on its own thread and main context, as it would on the window's main loop,
// while the test fetches from this thread.
class MediaServerTest : public testing::Test {
protected:
    MediaServerTest()
    {
        root = fs::canonical(dir.path()).string();
        video = root + "/Videos";
        fs::create_directories(video + "/sub");
        fs::create_directories(root + "/outside");
        content = sample_bytes(1'100'000);
        test::write_file(video + "/clip.mp4", content);
        test::write_file(video + "/My clip é.webm", "webm");
        test::write_file(video + "/sub/empty.mkv", "");
        test::write_file(root + "/outside/secret.mp4", "secret");
        fs::create_symlink(root + "/outside/secret.mp4", video + "/link.mp4");
        scopes = AccessScopes::with_video_folder(video);

        std::promise<std::string> started;
        auto ready = started.get_future();
        m_thread = std::thread([this, &started] {
            GMainContext* context = g_main_context_new();
            g_main_context_push_thread_default(context);
            auto server = MediaServer::start(scopes.media);
            if (!server) {
                started.set_value("");
            } else {
                m_server = std::move(*server);
                m_loop = g_main_loop_new(context, FALSE);
                m_context = context;
                started.set_value(m_server->base_url());
                g_main_loop_run(m_loop);
                m_server.reset();
                g_main_loop_unref(m_loop);
            }
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        base = ready.get();
    }

    ~MediaServerTest() override
    {
        if (m_loop)
            on_server_thread([this] { g_main_loop_quit(m_loop); });
        m_thread.join();
    }

    // Runs the work on the server's thread and waits for it, so the scope is never touched by
    // two threads at once.
    void on_server_thread(std::function<void()> work)
    {
        std::promise<void> done;
        auto finished = done.get_future();
        struct Call {
            std::function<void()> work;
            std::promise<void>* done;
        };
        g_main_context_invoke(
            m_context,
            [](void* data) -> gboolean {
                auto* call = static_cast<Call*>(data);
                call->work();
                call->done->set_value();
                delete call;
                return G_SOURCE_REMOVE;
            },
            new Call{std::move(work), &done});
        finished.wait();
    }

    std::string url(const std::string& path) const { return base + percent_encode(path); }

    test::TempDir dir;
    std::string root;
    std::string video;
    std::string content;
    AccessScopes scopes;
    std::string base;

private:
    std::thread m_thread;
    std::unique_ptr<MediaServer> m_server;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
};

TEST_F(MediaServerTest, ListensOnLoopbackUnderARandomToken)
{
    EXPECT_TRUE(std::regex_match(base, std::regex("http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}/"))) << base;
}

TEST_F(MediaServerTest, ServesTheWholeFileWithoutARange)
{
    auto response = fetch(url(video + "/clip.mp4"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers["content-type"], "video/mp4");
    EXPECT_EQ(response.headers["accept-ranges"], "bytes");
    EXPECT_EQ(response.headers["content-length"], std::to_string(content.size()));
    EXPECT_TRUE(response.body == content) << "body of " << response.body.size() << " bytes differs";
}

TEST_F(MediaServerTest, ServesRangesWithTheirExactBytes)
{
    struct Case {
        std::string range;
        size_t first, length;
    };
    const size_t size = content.size();
    const Case cases[] = {
        {"0-99", 0, 100},
        {"262100-262200", 262100, 101},  // across a chunk boundary
        {"0-", 0, size},  // what a player asks first
        {"1000000-", 1000000, size - 1000000},
        {"-10", size - 10, 10},
        {"1099990-2000000", 1099990, 10},
    };
    for (const auto& c : cases) {
        auto response = fetch(url(video + "/clip.mp4"), {"--header", "Range: bytes=" + c.range});
        EXPECT_EQ(response.status, 206) << c.range;
        EXPECT_EQ(response.headers["content-range"],
            "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + c.length - 1) + "/" + std::to_string(size))
            << c.range;
        EXPECT_EQ(response.headers["content-length"], std::to_string(c.length)) << c.range;
        EXPECT_TRUE(response.body == content.substr(c.first, c.length)) << c.range;
    }
}

TEST_F(MediaServerTest, RefusesARangeBeyondTheEnd)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--header", "Range: bytes=5000000-"});
    EXPECT_EQ(response.status, 416);
    EXPECT_EQ(response.headers["content-range"], "bytes */" + std::to_string(content.size()));
    EXPECT_EQ(response.body, "");
}

TEST_F(MediaServerTest, AnswersHeadWithTheLengthAndNoBody)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--head"});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers["content-length"], std::to_string(content.size()));
    EXPECT_EQ(response.body, "");
}

TEST_F(MediaServerTest, ServesNamesThatNeedEscapingAndEmptyFiles)
{
    auto named = fetch(url(video + "/My clip é.webm"));
    EXPECT_EQ(named.status, 200);
    EXPECT_EQ(named.headers["content-type"], "video/webm");
    EXPECT_EQ(named.body, "webm");

    auto empty = fetch(url(video + "/sub/empty.mkv"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.headers["content-type"], "video/x-matroska");
    EXPECT_EQ(empty.body, "");
}

TEST_F(MediaServerTest, RefusesEveryWayOut)
{
    const std::string& token_part = base;  // ends with "/"
    struct Case {
        std::string address;
        int status;
    };
    const Case cases[] = {
        {url(root + "/outside/secret.mp4"), 403},
        {url(video + "/../outside/secret.mp4"), 403},
        {token_part + percent_encode(video) + "%2F%2e%2e%2Foutside%2Fsecret.mp4", 403},
        // Plain dot segments are removed from the address before it reaches the server, which
        // takes the token along here and leaves a relative path.
        {token_part + percent_encode(video) + "/../outside/secret.mp4", 400},
        {token_part + video + "/../outside/secret.mp4", 403},
        {token_part + "%252F" + percent_encode(root.substr(1) + "/outside/secret.mp4"), 400},
        {token_part + "..%2F..%2Foutside%2Fsecret.mp4", 400},
        {token_part + percent_encode(video + "/clip.mp4") + "%00", 400},
        {url(video + "/link.mp4"), 403},  // a link inside the scope leading out of it
        {url(video + "/missing.mp4"), 404},
        {url(video + "/sub"), 404},  // a folder is not media
    };
    for (const auto& [address, status] : cases) {
        auto response = fetch(address);
        EXPECT_EQ(response.status, status) << address;
        EXPECT_EQ(response.body.find("secret"), std::string::npos) << address;
    }
}

TEST_F(MediaServerTest, RefusesAWrongOrMissingToken)
{
    std::string origin = base.substr(0, base.rfind('/', base.size() - 2));
    for (std::string address : {origin + "/00000000000000000000000000000000/" + percent_encode(video + "/clip.mp4"),
             origin + "/" + percent_encode(video + "/clip.mp4"), origin + "/"}) {
        auto response = fetch(address);
        EXPECT_EQ(response.status, 404) << address;
        EXPECT_EQ(response.body, "") << address;
    }
}

TEST_F(MediaServerTest, AcceptsOnlyGetAndHead)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--request", "POST", "--data", "x"});
    EXPECT_EQ(response.status, 405);
    EXPECT_EQ(response.headers["allow"], "GET, HEAD");
}

TEST_F(MediaServerTest, LaterGrantsCount)
{
    std::string secret = root + "/outside/secret.mp4";
    EXPECT_EQ(fetch(url(secret)).status, 403);
    on_server_thread([&] { scopes.grant(secret, GrantKind::File); });
    auto response = fetch(url(secret));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "secret");
}

}  // namespace
}  // namespace snibo
