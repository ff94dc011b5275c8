#include "host/worker_pool.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace snibo {

std::size_t WorkerPool::default_worker_count()
{
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return std::max<std::size_t>(2, online > 0 ? static_cast<std::size_t>(online) : 0);
}

WorkerPool::WorkerPool(std::size_t worker_count) : m_worker_count(std::max<std::size_t>(1, worker_count)) {}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void WorkerPool::submit(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        if (m_workers.empty())
            start_workers();
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

// Called with the mutex held. A pool that got some of its threads works with those; one that
// got none reports why.
void WorkerPool::start_workers()
{
    for (std::size_t i = 0; i < m_worker_count; ++i) {
        try {
            m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            if (m_workers.empty())
                throw;
            return;
        }
    }
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Tasks report through their own replies; one that throws anyway must not take the
        // worker, or the process, with it.
        try {
            task();
        } catch (...) {
        }
    }
}

}  // namespace snibo
