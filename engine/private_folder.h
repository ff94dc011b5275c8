// A scratch folder for the pictures FFmpeg writes as files, and reading them back.
#pragma once

#include <filesystem>
#include <string>

#include "engine/result.h"

namespace snibo {

// A folder under the system's temporary folder only we can enter, removed with what it holds
// when this goes.
class PrivateFolder {
public:
    static Result<PrivateFolder> create();

    PrivateFolder(PrivateFolder&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit PrivateFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
};

// The bytes of a picture FFmpeg wrote.
Result<std::string> read_picture(const std::filesystem::path& path);

}  // namespace snibo
