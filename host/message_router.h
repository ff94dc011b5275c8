// The page's messages, sorted by kind: {kind: "command", name, args} goes to the command bridge,
// {kind: "shell", op, args} to the window shell's permitted operations.
#pragma once

#include <nlohmann/json.hpp>

#include "host/command_bridge.h"
#include "host/reply.h"
#include "host/shell_operations.h"

namespace snibo {

class MessageRouter {
public:
    // Both must outlive the router.
    MessageRouter(CommandBridge& bridge, const ShellOperations& operations);

    // Answers through `reply` exactly once, now or later; a message of no known kind fails as
    // malformed. Absent arguments are an empty object.
    void route(const nlohmann::json& message, ReplyHandle reply) const noexcept;

private:
    CommandBridge& m_bridge;
    const ShellOperations& m_operations;
};

}  // namespace snibo
