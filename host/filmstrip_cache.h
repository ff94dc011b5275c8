// The filmstrip pictures made in this run, kept in memory for the media server to answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace snibo {

// A picture of a video as it is now: its file's identity and modification time, the picture's
// height and its time in whole microseconds.
struct FilmstripKey {
    std::string path;
    std::int64_t mtime_nanoseconds = 0;
    std::uint64_t size = 0;
    int height = 0;
    std::int64_t time_microseconds = 0;

    bool operator<(const FilmstripKey& other) const
    {
        return std::tie(path, mtime_nanoseconds, size, height, time_microseconds) <
            std::tie(other.path, other.mtime_nanoseconds, other.size, other.height, other.time_microseconds);
    }
};

// Safe to use from any thread. The oldest pictures go once the cache holds more than its limit.
class FilmstripCache {
public:
    explicit FilmstripCache(std::size_t most_bytes = 64 * 1024 * 1024) : m_most_bytes(most_bytes) {}

    // The JPEG made for the key; an empty text when the video has no frame at that time; none
    // when the picture has not been made.
    std::optional<std::string> find(const FilmstripKey& key) const;
    void store(const FilmstripKey& key, std::string jpeg);

private:
    mutable std::mutex m_mutex;
    std::map<FilmstripKey, std::string> m_pictures;
    std::deque<FilmstripKey> m_order;  // oldest first
    std::size_t m_bytes = 0;
    std::size_t m_most_bytes;
};

}  // namespace snibo
