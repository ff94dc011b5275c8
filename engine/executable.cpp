#include "engine/executable.h"

#include <system_error>

namespace snibo {

Result<std::filesystem::path> executable_folder()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return os_error(error.value());
    if (!executable.has_parent_path() || executable.parent_path() == executable)
        return Error{"cannot determine the folder of the executable"};
    return executable.parent_path();
}

}  // namespace snibo
