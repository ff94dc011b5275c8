// The one catch-all around every entry point from outside (commands, the window shell's
// operations, the bridge tool's requests, the worker pool's tasks): a bug answers one request
// with a failure instead of ending the process.
#pragma once

#include <functional>
#include <string_view>

#include "host/reply.h"

namespace snibo {

// What an entry point is, for the console: its kind and, where it has one, its name ("command"
// and "vid_to_img"). Kept apart so that naming it cannot fail.
struct EntryPoint {
    std::string_view kind;
    std::string_view name;
};

// Runs `work` and tells whether it finished. Anything it throws is written to the console under
// the entry point's name: a library's exception text says nothing to the user and may quote the
// request back, so it never goes into a reply.
bool run_guarded(EntryPoint entry, const std::function<void()>& work) noexcept;

// The reply `work` makes, or a failure with `failure_text` when it throws.
Reply guarded_reply(EntryPoint entry, std::string_view failure_text, const std::function<Reply()>& work) noexcept;

// Hands `value` to the handle; a handle that throws has nobody left to tell.
void deliver(const ReplyHandle& reply, Reply value) noexcept;

}  // namespace snibo
