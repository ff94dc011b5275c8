#include "host/message_router.h"

#include <utility>

#include "host/entry_guard.h"

namespace snibo {

MessageRouter::MessageRouter(CommandBridge& bridge, const ShellOperations& operations, ProgressSink progress)
    : m_bridge(bridge), m_operations(operations), m_progress(std::move(progress))
{
}

Task MessageRouter::task_of(const nlohmann::json& message) const
{
    Task task;
    auto found = message.find("task");
    if (found == message.end() || found->is_null())
        return task;
    task.id = *found;
    if (m_progress)
        task.on_progress = [sink = m_progress, id = *found](double done, double total) { sink(id, done, total); };
    return task;
}

void MessageRouter::route(const nlohmann::json& message, ReplyHandle reply) const noexcept
{
    // The bridge and the operations guard themselves; what is left to fail here is copying
    // the message's parts, which only running out of memory does.
    bool routed = run_guarded({"routing a message", {}}, [&] {
        auto text = [&](const char* key) {
            auto found = message.is_object() ? message.find(key) : message.end();
            return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        auto arguments = message.is_object() ? message.value("args", nlohmann::json::object()) : nlohmann::json();
        auto kind = text("kind");
        if (kind == "command" && message.contains("name"))
            m_bridge.dispatch(text("name"), std::move(arguments), reply, task_of(message));
        else if (kind == "shell")
            m_operations.call(text("op"), arguments, reply);
        else
            deliver(reply, Reply::failure("malformed message"));
    });
    if (!routed)
        deliver(reply, Reply::failure("internal error"));
}

}  // namespace snibo
