// The page's messages, sorted by kind: {kind: "command", name, args, task?} goes to the command
// bridge, {kind: "shell", op, args} to the window shell's permitted operations. A command's task
// is the id by which the page may cancel it and knows its progress.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "host/command_bridge.h"
#include "host/reply.h"
#include "host/shell_operations.h"

namespace snibo {

class MessageRouter {
public:
    // Where the progress of the page's clip exports goes, on a worker thread: the task the page
    // named, and seconds written of the clip's seconds.
    using ProgressSink = std::function<void(const nlohmann::json& task, double done, double total)>;

    // Both must outlive the router.
    MessageRouter(CommandBridge& bridge, const ShellOperations& operations, ProgressSink progress = {});

    // Answers through `reply` exactly once, now or later; a message of no known kind fails as
    // malformed. Absent arguments are an empty object.
    void route(const nlohmann::json& message, ReplyHandle reply) const noexcept;

private:
    Task task_of(const nlohmann::json& message) const;

    CommandBridge& m_bridge;
    const ShellOperations& m_operations;
    ProgressSink m_progress;
};

}  // namespace snibo
