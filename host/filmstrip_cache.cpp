#include "host/filmstrip_cache.h"

#include <utility>

namespace snibo {

std::optional<std::string> FilmstripCache::find(const FilmstripKey& key) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_pictures.find(key);
    if (found == m_pictures.end())
        return std::nullopt;
    return found->second;
}

void FilmstripCache::store(const FilmstripKey& key, std::string jpeg)
{
    std::lock_guard lock(m_mutex);
    auto [place, added] = m_pictures.try_emplace(key);
    if (!added)
        m_bytes -= place->second.size();
    else
        m_order.push_back(key);
    m_bytes += jpeg.size();
    place->second = std::move(jpeg);
    while (m_bytes > m_most_bytes && m_order.size() > 1) {
        auto oldest = m_pictures.find(m_order.front());
        m_bytes -= oldest->second.size();
        m_pictures.erase(oldest);
        m_order.pop_front();
    }
}

}  // namespace snibo
