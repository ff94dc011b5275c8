#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "host/background_priority.h"

namespace snibo {
namespace {

int this_threads_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

TEST(BackgroundPriority, LowersOnlyTheWorksOwnThread)
{
    int caller = this_threads_nice();
    int worker = caller;
    at_background_priority([&] { worker = this_threads_nice(); });
    EXPECT_EQ(worker, std::max(caller, 10));
    EXPECT_EQ(this_threads_nice(), caller);
}

}  // namespace
}  // namespace snibo
