// A fixed set of worker threads running tasks that nobody waits for.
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
    // One worker per online processor, at least two, so that a long export never keeps a
    // second command waiting.
    static std::size_t default_worker_count();

    explicit WorkerPool(std::size_t worker_count = default_worker_count());
    // Takes no further tasks, drops the ones not yet started and joins the workers, which
    // finish the tasks they are running first.
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the task; the workers are started by the first call. Throws std::system_error
    // when a worker cannot be started, in which case the task is not queued.
    void submit(std::function<void()> task);

private:
    void start_workers();
    void work();

    std::size_t m_worker_count;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
};

}  // namespace snibo
