// What becomes of files and folders dropped on the window, apart from the drag itself.
#pragma once

#include <string>
#include <vector>

#include "host/access_scope.h"

namespace snibo {

// Grants every dropped path (a folder with its direct entries, as a file grant gives it) and
// returns the script that announces them to the page, which may use them at once.
std::string accept_dropped_files(const std::vector<std::string>& paths, const GrantFunction& grant);

}  // namespace snibo
