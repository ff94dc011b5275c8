#include "host/gtk/shell_operations.h"

#include <cstdio>
#include <exception>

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
    try {
        found->second(arguments, reply);
    } catch (const std::exception& error) {
        // A malformed argument (a number where a text belongs) ends up here. The library's
        // exception text is for the console, not for the page.
        std::fprintf(stderr, "snibo: operation %s failed: %s\n", name.c_str(), error.what());
        reply(Reply::failure("operation " + name + " failed: invalid arguments"));
    }
}

}  // namespace snibo
