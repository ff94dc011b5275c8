// The command bridge without a window: one JSON request per line on standard input, one JSON
// reply per line on standard output, in the order the replies arrive.
//
//   request:  {"id": ID, "cmd": NAME, "args": {...}}, with "progress": true for progress lines
//   progress: {"id": ID, "progress": {"done": SECONDS, "total": SECONDS}}, before the reply
//   reply:    {"id": ID, "ok": VALUE}  or  {"id": ID, "err": TEXT}
//
// {"cmd": "cancel", "args": {"id": ID}} stops the export of request ID, waiting or running.
// filestat and showfile are answered at once, as in the window; a showfile's reveal goes on in
// the background. Ends when standard input ends, every request has been answered and every reveal
// is over (each within a few seconds).

#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/app_config.h"
#include "host/command_bridge.h"
#include "host/entry_guard.h"
#include "host/gtk/file_manager.h"
#include "host/request_line.h"
#include "host/worker_pool.h"

namespace {

using snibo::Reply;

// Counts work still under way, started and ended on any thread.
class Outstanding {
public:
    void start()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }

    void end()
    {
        std::lock_guard lock(m_mutex);
        if (--m_count == 0)
            m_none.notify_all();
    }

    void wait_until_none()
    {
        std::unique_lock lock(m_mutex);
        m_none.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_none;
    long m_count = 0;
};

// Writes whole reply lines from any thread and knows how many requests are still unanswered.
class ReplyWriter {
public:
    void expect_reply() { m_unanswered.start(); }

    // `id` is the request's id as a JSON text.
    void write(const std::string& id, const Reply& reply)
    {
        // Texts that came from outside may hold bytes that are not UTF-8: they are replaced,
        // so that writing a reply never fails.
        auto dump = [](const nlohmann::json& value) {
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        };
        write_line("{\"id\":" + id + (reply.ok ? ",\"ok\":" : ",\"err\":") + dump(reply.value) + "}\n");
        m_unanswered.end();
    }

    void write_progress(const std::string& id, double done, double total)
    {
        nlohmann::json progress{{"done", done}, {"total", total}};
        write_line("{\"id\":" + id + ",\"progress\":" + progress.dump() + "}\n");
    }

    void wait_until_all_answered() { m_unanswered.wait_until_none(); }

private:
    void write_line(const std::string& line)
    {
        std::lock_guard lock(m_mutex);
        // A reader that has gone away makes these fail, which is no reason to stop answering.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }

    std::mutex m_mutex;
    Outstanding m_unanswered;
};

// Every line gets its one reply: from the bridge once it has the request, or here when the line
// is no request.
void handle_line(std::string_view line, snibo::CommandBridge& bridge, ReplyWriter& writer)
{
    writer.expect_reply();
    snibo::RequestLine read;
    // Only running out of memory on a huge line can make reading fail.
    if (!snibo::run_guarded({"reading a request", {}}, [&] { read = snibo::read_request_line(line); }))
        read.request = snibo::Error{"internal error"};
    if (!read.request) {
        writer.write(read.id, Reply::failure(read.request.error().message));
        return;
    }
    // The request's own id names it for a cancel, written as any JSON value names it.
    snibo::Task task{.id = nlohmann::json::parse(read.id), .on_progress = {}};
    if (read.request->progress) {
        task.on_progress = [&writer, id = read.id](
                               double done, double total) { writer.write_progress(id, done, total); };
    }
    bridge.dispatch(
        read.request->name, std::move(read.request->arguments),
        [&writer, id = std::move(read.id)](Reply reply) { writer.write(id, reply); }, std::move(task));
}

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

int main()
{
    // Before anything else: a reader of ours or a child's pipe that goes away must give an
    // error on write, not end the process.
    ::signal(SIGPIPE, SIG_IGN);

    std::ios::sync_with_stdio(false);
    ReplyWriter writer;
    Outstanding reveals;
    {
        snibo::WorkerPool pool;
        auto reveal = [&reveals](const std::string& file_url) {
            reveals.start();
            snibo::reveal_in_file_manager(file_url, [&reveals] { reveals.end(); });
        };
        snibo::CommandBridge bridge(snibo::make_bridge_context(reveal), pool);
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!is_blank(line))
                handle_line(line, bridge, writer);
        }
        // The pool's workers are idle once every reply has been written.
        writer.wait_until_all_answered();
    }
    // Each reveal is over within a few seconds, the file manager having answered or the
    // folder having been opened.
    reveals.wait_until_none();
    return 0;
}
