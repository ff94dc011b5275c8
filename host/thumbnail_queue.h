// Thumbnails still to be made, asked for by whatever the library shows now: at most a set
// number are made at once, those of the highest order first and, within one order, in the order
// asked, on threads of lowered priority so that the window and the player never wait for them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/reply.h"

namespace snibo {

class ThumbnailQueue {
public:
    explicit ThumbnailQueue(std::size_t workers);
    // Drops what waits, unanswered, and joins the workers once they finish what they make.
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // Queues `make` under `key`. While a piece with that key waits, the new one is not queued:
    // the waiting one takes the higher order and answers every asker.
    void add(const std::string& key, std::int64_t order, std::function<Reply()> make, ReplyHandle reply);

private:
    struct Piece {
        std::int64_t order = 0;
        std::uint64_t sequence = 0;
        std::function<Reply()> make;
        std::vector<ReplyHandle> replies;
    };

    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Piece> m_waiting;
    std::uint64_t m_sequence = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace snibo
