/*
 * Checks that thrown values, even one that is no std::exception, end inside the guard as a failed
 * reply or a false result.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/entry_guard.h"

namespace snibo {
namespace {

TEST(EntryGuard, TurnsAnythingThrownIntoOurOwnFailureText)
{
    // The exception's own text must not reach the reply, which carries only the fallback text.
    std::function<Reply()> throwing[] = {
        []() -> Reply { throw std::out_of_range("key 'secret' not found"); },
        []() -> Reply { throw 42; },
    };
    for (const auto& work : throwing) {
        auto reply = guarded_reply({"command", "vid_to_img"}, "internal error", work);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.value, "internal error");
    }
    // A failure that is returned, not thrown, keeps its own text.
    auto answered =
        guarded_reply({"command", "filestat"}, "internal error", [] { return Reply::failure("no such file"); });
    EXPECT_EQ(answered.value, "no such file");
}

TEST(EntryGuard, DeliversToAHandleThatThrowsWithoutPassingItOn)
{
    int calls = 0;
    deliver(
        [&](Reply) {
            ++calls;
            throw std::runtime_error("gone");
        },
        Reply::success(nullptr));
    // The throwing handler ran once and was not called again.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(run_guarded({"a task on a worker", {}}, [] { throw std::bad_alloc(); }));
    EXPECT_TRUE(run_guarded({"a task on a worker", {}}, [] {}));
}

}  // namespace
}  // namespace snibo
