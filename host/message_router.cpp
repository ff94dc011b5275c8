#include "host/message_router.h"

namespace snibo {

MessageRouter::MessageRouter(CommandBridge& bridge, const ShellOperations& operations)
    : m_bridge(bridge), m_operations(operations)
{
}

void MessageRouter::route(const nlohmann::json& message, ReplyHandle reply) const
{
    auto text = [&](const char* key) {
        auto found = message.is_object() ? message.find(key) : message.end();
        return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    auto arguments = message.is_object() ? message.value("args", nlohmann::json::object()) : nlohmann::json();
    auto kind = text("kind");
    if (kind == "command" && message.contains("name"))
        m_bridge.dispatch(text("name"), std::move(arguments), std::move(reply));
    else if (kind == "shell")
        m_operations.call(text("op"), arguments, std::move(reply));
    else
        reply(Reply::failure("malformed message"));
}

}  // namespace snibo
