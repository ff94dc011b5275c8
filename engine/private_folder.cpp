#include "engine/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace snibo {

Result<PrivateFolder> PrivateFolder::create()
{
    std::error_code error;
    auto parent = std::filesystem::temp_directory_path(error);
    if (error)
        parent = "/tmp";
    // mkdtemp makes it with mode 0700.
    std::string pattern = (parent / "snibo-frames-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return os_error(errno);
    return PrivateFolder(pattern);
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

Result<std::string> read_picture(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::string bytes;
    if (stream)
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (!stream.is_open() || stream.bad())
        return Error{"cannot read the picture " + path.string()};
    return bytes;
}

}  // namespace snibo
