// Listing a folder for the page, optionally with every sub-folder's entries, inside the
// file-system scope.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/result.h"
#include "host/access_scope.h"
#include "host/file_commands.h"

namespace snibo {

struct FolderEntry {
    std::string path;  // the listed folder's path as given, a slash, and the name
    std::string name;
    // Present for folders in a recursive listing (possibly empty), absent otherwise.
    std::optional<std::vector<FolderEntry>> children;
    // The name is not UTF-8, so no text the page holds can name the file: `path` and `name` then
    // carry U+FFFD for the bytes that are not, for a warning only, and a folder is not entered.
    bool not_utf8 = false;
    // What filestat answers for `path` (links followed): the time and size, or its failure text.
    // A scan then needs no request per file.
    std::variant<FileStatus, std::string> status;

    bool operator==(const FolderEntry&) const = default;
};

enum class Recursive { No, Yes };

// The entries of the folder in the order the file system yields them, without "." and "..".
// The folder must lie in the scope ("path not allowed: PATH" otherwise), judged by what was
// opened, so a link swapped in on the way never lists anything outside it.
//
// In a recursive listing every folder is entered at most once (by device and inode): the folders
// beneath the listed one first, then those reached through symbolic links, each entered only
// when what the link leads to lies in the scope, as does every folder beneath it. A folder that
// is not entered (out of scope, entered already, unreadable) is listed with empty children.
Result<std::vector<FolderEntry>> list_folder(const std::string& path, Recursive recursive, const AccessScope& scope);

// {"path", "name", "children"?, "notUtf8"?, and "mtime" and "size" or "statError"}; nlohmann finds it for
// `nlohmann::json(entries)`.
void to_json(nlohmann::json& json, const FolderEntry& entry);

}  // namespace snibo
