// The window shell's operations that the interface may call. Anything not in the table fails.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "host/reply.h"

namespace snibo {

class ShellOperations {
public:
    // An operation answers through the handle exactly once, now or later.
    using Operation = std::function<void(const nlohmann::json& arguments, ReplyHandle reply)>;

    void add(std::string name, Operation operation);
    void call(const std::string& name, const nlohmann::json& arguments, ReplyHandle reply) const;

private:
    std::map<std::string, Operation, std::less<>> m_operations;
};

}  // namespace snibo
