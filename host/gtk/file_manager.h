// Showing a file in the desktop's file manager.
#pragma once

#include <functional>
#include <string>

namespace snibo {

// Asks the desktop's file manager, on the session bus, to show the file with its folder open
// and the file selected; when no file manager answers within a few seconds, or there is no
// session bus, opens the holding folder with its default application instead. Returns at once:
// the work goes on in a thread of its own, so that a session bus that never answers holds up
// nobody. `done`, when given, is called once on that thread, when the file manager has answered
// or the folder's application has been started (or could not be), and at the latest when the
// few seconds are over.
void reveal_in_file_manager(const std::string& file_uri, std::function<void()> done = {});

}  // namespace snibo
