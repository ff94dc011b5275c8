// The values compiled into the program.
#pragma once

#include <string_view>

#include "engine/install.h"
#include "host/command_bridge.h"
#include "host/file_commands.h"

namespace snibo {

inline constexpr std::string_view package_name = "snibo";
inline constexpr std::string_view package_version = "1.4.0";
inline constexpr std::string_view package_description = "a lil video clip editor";

// Where a ready-built FFmpeg and its published digest are downloaded from.
ReleaseEndpoint release_endpoint();

// What the commands of the running program work with: FFmpeg beside this executable or on
// the search path, installation into this executable's folder, and the desktop's reveal.
BridgeContext make_bridge_context(RevealFunction reveal);

}  // namespace snibo
