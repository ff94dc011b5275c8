// Showing a file in the desktop's file manager.
#pragma once

#include <functional>
#include <string>

namespace snibo {

// Asks the desktop's file manager, on the session bus, to show the file with its folder open
// and the file selected; when no file manager answers, or there is no session bus, opens the
// holding folder with its default application instead. Returns at once: the work goes on in
// the calling thread's default main context, which must be running, and `done`, when given,
// is called there once the file manager has answered or the folder's application has been
// started (or could not be).
void reveal_in_file_manager(const std::string& file_uri, std::function<void()> done = {});

}  // namespace snibo
