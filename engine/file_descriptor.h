// An owned file descriptor, and reads and writes that retry when a signal interrupts them and
// report failures as values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/result.h"

namespace snibo {

// Closes its descriptor when it goes, so that no early return can leak one. Move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    // -1 when none is held.
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Hands the descriptor over without closing it.
    int release() { return std::exchange(m_fd, -1); }
    // Closes the one held, if any, and holds `fd` instead.
    void reset(int fd = -1);
    // Closes now and says whether that went well: for a file just written, a failed close can
    // mean lost data.
    Status close();

private:
    int m_fd = -1;
};

// One read: the count of bytes read, 0 at the end of the file.
Result<std::size_t> read_some(int fd, std::span<char> buffer);

// Reads from `offset` until the buffer is full or the file ends: the count of bytes read.
Result<std::size_t> read_at(int fd, std::span<char> buffer, std::uint64_t offset);

// Reads to the end of the file, but no more than limit + 1 bytes: a text longer than `limit`
// tells the caller that the file is.
Result<std::string> read_all(int fd, std::size_t limit);

// Writes every byte, however many writes that takes.
Status write_all(int fd, std::string_view bytes);

}  // namespace snibo
