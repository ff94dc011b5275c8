// The only road from the interface to the host's own code: eight named commands, each answered
// with exactly one reply.
#pragma once

#include <functional>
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

class CommandBridge {
public:
    // The pool runs the commands that start child processes; it must outlive the bridge's
    // use, and its owner decides when its workers end.
    CommandBridge(BridgeContext context, WorkerPool& pool);

    // Answers the request through `reply`, exactly once: before returning for filestat,
    // showfile and unknown names, later from a worker for the others. Never throws.
    void dispatch(const std::string& name, nlohmann::json arguments, ReplyHandle reply) noexcept;

private:
    // The work of a worker-pool command, which takes the arguments over; empty, leaving the
    // arguments alone, for any other name.
    std::function<Reply()> worker_command(const std::string& name, const nlohmann::json& arguments) const;
    // filestat, showfile and the answer to an unknown name.
    Reply run_on_caller(const std::string& name, const nlohmann::json& arguments) const;

    BridgeContext m_context;
    WorkerPool& m_pool;
};

}  // namespace snibo
