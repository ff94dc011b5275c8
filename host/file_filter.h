// The glob pattern a save or open dialog's file-type filter uses for one extension.
#pragma once

#include <string>
#include <string_view>

namespace snibo {

// "*" matches every file, names without a dot included; any other extension matches the names
// that end in a dot and the extension in any case ("mp4" gives "*.[mM][pP]4").
std::string file_filter_pattern(std::string_view extension);

}  // namespace snibo
