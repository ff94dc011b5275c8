// Worker threads running tasks that nobody waits for. A task never waits for a free worker:
// when none is idle, the pool starts another, so a long export cannot hold up a short command
// however many run and however few processors the machine has.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace snibo {

class WorkerPool {
public:
    WorkerPool() = default;
    // Takes no further tasks, drops the ones not yet started and joins the workers, which
    // finish the tasks they are running first.
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the task and starts a worker for it unless an idle one will take it. Throws
    // std::system_error when no worker exists and none can be started, in which case the task
    // is not queued.
    void submit(std::function<void()> task);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    // Workers waiting for a task; each queued task is promised to one of them.
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

}  // namespace snibo
