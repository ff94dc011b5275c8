// The command bridge without a window: one JSON request per line on standard input, one JSON
// reply per line on standard output, in the order the replies arrive.
//
//   request: {"id": ID, "cmd": NAME, "args": {...}}
//   reply:   {"id": ID, "ok": VALUE}  or  {"id": ID, "err": TEXT}
//
// A showfile is answered once its reveal has been handed over, so nothing of it is left undone
// when the last reply has been written. Ends when standard input ends and every request has been
// answered.

#include <gio/gio.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/app_config.h"
#include "host/command_bridge.h"
#include "host/gtk/file_manager.h"
#include "host/worker_pool.h"

namespace {

using snibo::Reply;

// Writes whole reply lines from any thread and knows how many requests are still unanswered.
class ReplyWriter {
public:
    void expect_reply()
    {
        std::lock_guard lock(m_mutex);
        ++m_pending;
    }

    void write(const nlohmann::json& id, const Reply& reply)
    {
        // Texts that came from outside may hold bytes that are not UTF-8: they are replaced,
        // so that writing a reply never fails.
        auto dump = [](const nlohmann::json& value) {
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        };
        std::string line = "{\"id\":" + dump(id) + (reply.ok ? ",\"ok\":" : ",\"err\":") + dump(reply.value) + "}\n";
        std::lock_guard lock(m_mutex);
        // A reader that has gone away makes these fail, which is no reason to stop answering.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        if (--m_pending == 0)
            m_idle.notify_all();
    }

    void wait_until_all_answered()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    long m_pending = 0;
};

// A GLib main loop on a thread of its own, for the reveals of showfile: the main thread is busy
// reading requests, and a reveal goes on in callbacks after it has started.
class RevealLoop {
public:
    RevealLoop()
        : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE)), m_thread([this] { run(); })
    {
    }

    // Quits once the reveals asked for so far are done, since each returned only then.
    ~RevealLoop()
    {
        g_main_context_invoke(
            m_context,
            +[](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    RevealLoop(const RevealLoop&) = delete;
    RevealLoop& operator=(const RevealLoop&) = delete;

    // Returns once the file manager has taken the request or the holding folder has been opened,
    // so that showfile's reply, and the bridge's last reply with it, come after the reveal.
    void reveal(const std::string& file_url)
    {
        struct Request {
            std::string file_url;
            std::promise<void> handed_over;
        };
        // Shared with the loop, which may still be inside set_value when the wait returns.
        using Shared = std::shared_ptr<Request>;
        auto request = std::make_shared<Request>(Request{file_url, {}});
        auto handed_over = request->handed_over.get_future();
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            +[](gpointer data) {
                const auto& request = *static_cast<Shared*>(data);
                snibo::reveal_in_file_manager(request->file_url, [request] { request->handed_over.set_value(); });
                return G_SOURCE_REMOVE;
            },
            new Shared(request), +[](gpointer data) { delete static_cast<Shared*>(data); });
        handed_over.wait();
    }

private:
    void run()
    {
        // The reveal's callbacks come back to the thread's default context.
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    }

    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
};

// The JSON reader's message, without its prefix and without the text it last read, which
// may be megabytes long.
std::string parse_error_text(const nlohmann::json::parse_error& error)
{
    std::string text = error.what();
    if (auto prefix_end = text.find("] "); text.starts_with("[json.exception.") && prefix_end != std::string::npos)
        text.erase(0, prefix_end + 2);
    if (auto last_read = text.find("; last read"); last_read != std::string::npos)
        text.erase(last_read);
    if (text.size() > 200)
        text.resize(200);
    return "malformed request: " + text;
}

// The request's reply, unless it went to the bridge, which then answers it.
std::optional<Reply> handle_request(const std::string& line, nlohmann::json& id, snibo::CommandBridge& bridge,
    ReplyWriter& writer)
{
    nlohmann::json request;
    try {
        request = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& error) {
        return Reply::failure(parse_error_text(error));
    }
    if (!request.is_object())
        return Reply::failure("malformed request: not a JSON object");
    if (auto found = request.find("id"); found != request.end())
        id = *found;
    auto command = request.find("cmd");
    if (command == request.end())
        return Reply::failure("malformed request: no \"cmd\"");
    if (!command->is_string())
        return Reply::failure("malformed request: \"cmd\" is not a string");
    auto arguments = request.find("args");
    snibo::ReplyHandle reply = [&writer, id](Reply reply) { writer.write(id, reply); };
    bridge.dispatch(command->get<std::string>(), arguments == request.end() ? nlohmann::json() : std::move(*arguments),
        std::move(reply));
    return std::nullopt;
}

void handle_line(const std::string& line, snibo::CommandBridge& bridge, ReplyWriter& writer)
{
    writer.expect_reply();
    nlohmann::json id;
    std::optional<Reply> reply;
    try {
        reply = handle_request(line, id, bridge, writer);
    } catch (const std::exception& error) {
        // Nothing throws once the bridge has the request, so it has not answered.
        reply = Reply::failure(std::string("internal error: ") + error.what());
    } catch (...) {
        reply = Reply::failure("internal error");
    }
    if (reply)
        writer.write(id, *reply);
}

bool is_blank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

int main()
{
    // Before anything else: a reader of ours or a child's pipe that goes away must give an
    // error on write, not end the process.
    ::signal(SIGPIPE, SIG_IGN);

    std::ios::sync_with_stdio(false);
    ReplyWriter writer;
    {
        RevealLoop reveals;
        snibo::WorkerPool pool;
        snibo::CommandBridge bridge(
            snibo::make_bridge_context([&reveals](const std::string& file_url) { reveals.reveal(file_url); }), pool);
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!is_blank(line))
                handle_line(line, bridge, writer);
        }
        // The pool's workers are idle once every reply has been written.
        writer.wait_until_all_answered();
    }
    return 0;
}
