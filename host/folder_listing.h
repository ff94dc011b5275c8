// Listing a folder for the page, optionally with every sub-folder's entries, inside the
// file-system scope.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/result.h"
#include "host/access_scope.h"

namespace snibo {

struct FolderEntry {
    std::string path;  // the listed folder's path as given, a slash, and the name
    std::string name;
    // Present for folders in a recursive listing (possibly empty), absent otherwise.
    std::optional<std::vector<FolderEntry>> children;

    bool operator==(const FolderEntry&) const = default;
};

enum class Recursive { No, Yes };

// The entries of the folder in the order the file system yields them, without "." and "..".
// The folder must lie in the scope ("path not allowed: PATH" otherwise). In a recursive listing,
// a sub-folder reached through a symbolic link is entered only when it lies in the scope too,
// a folder already being listed further up is not entered again, and a sub-folder that cannot
// be read is listed with no children; all three appear with empty children.
Result<std::vector<FolderEntry>> list_folder(const std::string& path, Recursive recursive, const AccessScope& scope);

// {"path", "name", "children"?}; nlohmann finds it for `nlohmann::json(entries)`.
void to_json(nlohmann::json& json, const FolderEntry& entry);

}  // namespace snibo
