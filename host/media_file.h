// Opening a file for the media server so that what is checked against the scope is what is
// read: the path is opened once, and the scope and the file's kind are judged by what the
// descriptor really is, so a folder or link swapped on the path in the meantime changes nothing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <variant>

#include "engine/result.h"
#include "host/access_scope.h"

namespace snibo {

// An open regular file, closed with its owner.
class MediaFile {
public:
    MediaFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    MediaFile(MediaFile&& other) noexcept : m_fd(other.m_fd), m_size(other.m_size) { other.m_fd = -1; }
    MediaFile& operator=(MediaFile&&) = delete;
    MediaFile(const MediaFile&) = delete;
    ~MediaFile();

    int fd() const { return m_fd; }
    std::uint64_t size() const { return m_size; }
    // Hands the descriptor over to a new owner.
    int release();

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

enum class MediaRefusal {
    Missing,       // nothing there, or it cannot be reached
    OutsideScope,  // it is, once links are followed, outside the scope
    NotAFile,      // a folder, FIFO, device or socket: never opened for reading
};

// Opens the file the absolute path names, for reading, without ever blocking: the path is first
// opened as a mere reference (which neither reads nor starts a device or FIFO), its real place
// is taken from the descriptor and checked against the scope, and only a regular file is then
// opened for reading through that same descriptor.
std::variant<MediaFile, MediaRefusal> open_media_file(const std::string& path, const AccessScope& scope);

// The status of the regular file the path names, opened as above, for the operations that make
// pictures of a video: fails with "path not allowed: PATH" outside the scope and "Failed to stat
// file" when the path names no regular file.
Result<struct stat> media_file_status(const std::string& path, const AccessScope& scope);

}  // namespace snibo
