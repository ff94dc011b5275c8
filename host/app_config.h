// The values compiled into the program.
#pragma once

#include "engine/install.h"
#include "host/command_bridge.h"
#include "host/file_commands.h"
#include "host/package.h"

namespace snibo {

// What the commands of the running program work with: FFmpeg beside this executable, in the
// user's own FFmpeg folder or on the search path, installation into this executable's folder (or
// the user's when this one cannot be written), and the desktop's reveal.
BridgeContext make_bridge_context(RevealFunction reveal);

}  // namespace snibo
