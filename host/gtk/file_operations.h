// The interface's file-system operations: folder listings inside the file-system scope, the
// standard video folder, and opening targets with the default application.
#pragma once

#include <string>

#include "host/access_scope.h"
#include "host/shell_operations.h"
#include "host/worker_pool.h"

namespace snibo {

// The user's standard video folder as the desktop defines it ($HOME/Videos when it defines none).
std::string standard_video_folder();

// Folder listings run on `pool`, away from the window; both arguments must outlive the operations.
void add_file_operations(ShellOperations& operations, const AccessScopes& scopes, WorkerPool& pool);

}  // namespace snibo
