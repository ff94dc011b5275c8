#include "host/entry_guard.h"

#include <cstdio>
#include <exception>
#include <string>

namespace snibo {

namespace {

void report(EntryPoint entry, const char* reason) noexcept
{
    std::fprintf(stderr, "snibo: %.*s%s%.*s failed unexpectedly%s%s\n", static_cast<int>(entry.kind.size()),
        entry.kind.data(), entry.name.empty() ? "" : " ", static_cast<int>(entry.name.size()), entry.name.data(),
        reason ? ": " : "", reason ? reason : "");
}

}  // namespace

bool run_guarded(EntryPoint entry, const std::function<void()>& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        report(entry, error.what());
    } catch (...) {
        report(entry, nullptr);
    }
    return false;
}

Reply guarded_reply(EntryPoint entry, std::string_view failure_text, const std::function<Reply()>& work) noexcept
{
    Reply reply;
    if (run_guarded(entry, [&] { reply = work(); }))
        return reply;
    return Reply::failure(std::string(failure_text));
}

void deliver(const ReplyHandle& reply, Reply value) noexcept
{
    try {
        reply(std::move(value));
    } catch (...) {
    }
}

}  // namespace snibo
