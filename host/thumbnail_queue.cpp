#include "host/thumbnail_queue.h"

#include <algorithm>
#include <utility>

#include "host/background_priority.h"
#include "host/entry_guard.h"

namespace snibo {

ThumbnailQueue::ThumbnailQueue(std::size_t workers)
{
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i)
        m_workers.emplace_back([this] { work(); });
}

ThumbnailQueue::~ThumbnailQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void ThumbnailQueue::add(const std::string& key, std::int64_t order, std::function<Reply()> make, ReplyHandle reply)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        auto [place, added] = m_waiting.try_emplace(key);
        Piece& piece = place->second;
        if (added) {
            piece = {order, m_sequence++, std::move(make), {}};
        } else if (order > piece.order) {
            piece.order = order;
            piece.sequence = m_sequence++;
        }
        piece.replies.push_back(std::move(reply));
    }
    m_wake.notify_one();
}

void ThumbnailQueue::work()
{
    lower_this_threads_priority();
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            auto first = std::min_element(m_waiting.begin(), m_waiting.end(), [](const auto& a, const auto& b) {
                return a.second.order != b.second.order ? a.second.order > b.second.order
                                                        : a.second.sequence < b.second.sequence;
            });
            piece = std::move(first->second);
            m_waiting.erase(first);
        }
        auto reply =
            guarded_reply({"operation", "thumbnail.get"}, "operation thumbnail.get failed: internal error", piece.make);
        for (const auto& asker : piece.replies)
            deliver(asker, reply);
    }
}

}  // namespace snibo
