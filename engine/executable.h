// Where the running program's executable lives.
#pragma once

#include <filesystem>

#include "engine/result.h"

namespace snibo {

// The folder holding the running executable, from its absolute path as the system reports it.
Result<std::filesystem::path> executable_folder();

}  // namespace snibo
