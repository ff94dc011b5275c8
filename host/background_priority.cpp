#include "host/background_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace snibo {

void lower_this_threads_priority()
{
    constexpr int background_nice = 10;
    auto thread = static_cast<id_t>(::gettid());
    // A program started at a lower priority already keeps it.
    if (::getpriority(PRIO_PROCESS, thread) < background_nice)
        ::setpriority(PRIO_PROCESS, thread, background_nice);
}

void at_background_priority(const std::function<void()>& work)
{
    std::thread worker([&work] {
        lower_this_threads_priority();
        work();
    });
    worker.join();
}

}  // namespace snibo
