// Work the user is not waiting on, such as the pictures and sound drawn along the timeline, runs
// below the program's own priority so that the player and the window keep theirs.
#pragma once

#include <functional>

namespace snibo {

// Lowers the calling thread's priority for good. On Linux the nice value belongs to the thread,
// and the processes it starts (FFmpeg) inherit it; it cannot be raised again without privilege.
void lower_this_threads_priority();

// Runs `work` to its end on a thread of its own at the lowered priority, leaving the caller's
// priority as it was.
void at_background_priority(const std::function<void()>& work);

}  // namespace snibo
