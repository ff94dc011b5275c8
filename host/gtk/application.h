// Start-up of the desktop program: scopes and grants, the command bridge, the window, the loop.
#pragma once

namespace snibo {

// Runs until the last window has closed; returns the process's exit status.
int run_application(int argc, char** argv);

}  // namespace snibo
