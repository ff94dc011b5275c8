#include "host/shell_operations.h"

#include "host/entry_guard.h"

namespace snibo {

void ShellOperations::add(std::string name, Operation operation)
{
    m_operations.emplace(std::move(name), std::move(operation));
}

void ShellOperations::call(const std::string& name, const nlohmann::json& arguments, ReplyHandle reply) const
{
    auto found = m_operations.find(name);
    if (found == m_operations.end()) {
        reply(Reply::failure("operation " + name + " not permitted"));
        return;
    }
    if (!run_guarded({"operation", name}, [&] { found->second(arguments, reply); }))
        deliver(reply, Reply::failure("operation " + name + " failed: invalid arguments"));
}

}  // namespace snibo
