// The only road from the interface to the host's own code: named commands, each answered
// with exactly one reply.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ffmpeg_tool.h"
#include "engine/install.h"
#include "host/file_commands.h"
#include "host/reply.h"
#include "host/worker_pool.h"

namespace snibo {

// Everything the commands depend on from outside, so that tests can give other values.
struct BridgeContext {
    FfmpegLocation ffmpeg;
    InstallSetup install;
    RevealFunction reveal;
};

// How a caller follows one request: the id by which it may cancel it (a JSON value, as the
// request's sender wrote it; none when null), and where the progress of a clip export goes.
struct Task {
    nlohmann::json id;
    // Seconds written of the clip's seconds, on a worker thread.
    std::function<void(double done, double total)> on_progress;
};

class CommandBridge {
public:
    // The pool runs the commands that start child processes; it must outlive the bridge's
    // use, and its owner decides when its workers end.
    CommandBridge(BridgeContext context, WorkerPool& pool);

    // Answers the request through `reply`, exactly once: before returning for filestat,
    // showfile, cancel and unknown names, later from a worker for the others. Never throws.
    // "cancel" {id} stops the export of that task id, waiting or running, and answers whether
    // there was one; the export then fails with "export cancelled".
    void dispatch(const std::string& name, nlohmann::json arguments, ReplyHandle reply, Task task = {}) noexcept;

    // Cancels every export and waits, at most `patience`, until they have stopped and removed
    // what they wrote.
    void cancel_all(std::chrono::milliseconds patience);

    // Where the commands find FFmpeg, for the other work that runs it.
    const FfmpegLocation& ffmpeg() const { return m_context.ffmpeg; }

private:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    // The flag of a new export, known by its task id until it ends.
    CancelFlag start_export(const nlohmann::json& id);
    void end_export(const nlohmann::json& id, const CancelFlag& flag);
    bool cancel(const nlohmann::json& id);

    // The work of a worker-pool command, with copies of what it needs; empty for any other name.
    std::function<Reply()> worker_command(const std::string& name, const nlohmann::json& arguments, Task& task);
    // "waveform" {input, columns}: the peaks of the video's sound in as many equal columns, from
    // 0 to 1, none without sound; made once for each video and number of columns in a run.
    Reply waveform(const FfmpegLocation& ffmpeg, const std::string& input, int columns);
    // filestat, showfile and the answer to an unknown name.
    Reply run_on_caller(const std::string& name, const nlohmann::json& arguments);

    BridgeContext m_context;
    WorkerPool& m_pool;

    // The waveforms made in this run, by the video's path, modification time and size and the
    // number of columns: a video opened again draws at once.
    std::mutex m_waveforms_mutex;
    std::map<std::string, nlohmann::json> m_waveforms;

    std::mutex m_exports_mutex;
    std::condition_variable m_export_ended;
    // Every export not yet ended, by its task id's JSON text; unnamed ones under "null".
    std::multimap<std::string, CancelFlag> m_exports;
};

}  // namespace snibo
