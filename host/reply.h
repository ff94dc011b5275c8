// The one answer every command request gets: a JSON value, or an error text.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace snibo {

struct Reply {
    bool ok = false;
    // The success value; on failure the error text as a JSON string, never anything else.
    nlohmann::json value;

    static Reply success(nlohmann::json value) { return {true, std::move(value)}; }
    static Reply failure(std::string text) { return {false, nlohmann::json(std::move(text))}; }
};

// Takes exactly one reply, possibly on a worker thread; whoever owns the handle carries the
// reply to wherever it must go.
using ReplyHandle = std::function<void(Reply)>;

}  // namespace snibo
