#include "host/worker_pool.h"

#include <system_error>

#include "host/entry_guard.h"

namespace snibo {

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
        // Idle workers the queue has not already claimed: none left means a new worker.
        if (m_idle <= m_tasks.size()) {
            try {
                m_workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // Out of threads: the busy workers take the task when they are done with theirs.
                if (m_workers.empty())
                    throw;
            }
        }
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            --m_idle;
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Tasks report through their own replies; one that throws anyway must not take the
        // worker, or the process, with it.
        run_guarded({"a task on a worker", {}}, task);
    }
}

}  // namespace snibo
