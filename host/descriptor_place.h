// Where an open file or folder really is, as the system keeps it for the descriptor.
#pragma once

#include <optional>
#include <string>

namespace snibo {

// The real path of what the descriptor refers to, links resolved, whatever path opened it and
// whatever that path leads to now; nothing when the system cannot say (it has been removed, or
// the path is too long).
std::optional<std::string> descriptor_place(int fd);

}  // namespace snibo
