// Splitting text that arrives in pieces of any size into lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace snibo {

// Calls `take` with every whole line of the text handed over in pieces of any size. Lines end at
// every line feed and every carriage return, with which FFmpeg's progress line rewrites itself.
template <typename Take>
class LineSplitter {
public:
    explicit LineSplitter(Take take) : m_take(std::move(take)) {}

    void feed(std::string_view bytes)
    {
        // A plain loop: a long listing passes through here byte by byte.
        std::size_t start = 0;
        for (std::size_t end = 0; end < bytes.size(); ++end) {
            if (bytes[end] != '\n' && bytes[end] != '\r')
                continue;
            if (m_pending.empty()) {
                m_take(bytes.substr(start, end - start));
            } else {
                m_pending.append(bytes.substr(start, end - start));
                m_take(std::string_view(m_pending));
                m_pending.clear();
            }
            start = end + 1;
        }
        m_pending.append(bytes.substr(start));
    }

    void finish()
    {
        if (!m_pending.empty())
            m_take(std::string_view(m_pending));
        m_pending.clear();
    }

private:
    Take m_take;
    std::string m_pending;
};

}  // namespace snibo
