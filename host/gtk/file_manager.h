// Showing a file in the desktop's file manager.
#pragma once

#include <string>

namespace snibo {

// Asks the desktop's file manager to show the file with its folder open and the file
// selected; where none can be asked, opens the holding folder with the default application.
// Waits for neither, and quietly does nothing on a machine without a desktop.
void reveal_in_file_manager(const std::string& file_uri);

}  // namespace snibo
