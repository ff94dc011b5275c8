// The access grants on disk, so that they outlive a restart: one file per scope in the
// application's data folder, each a JSON array of {"path": ..., "kind": "file"|"folder"|"recursive"}.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "host/access_scope.h"

namespace snibo {

inline constexpr std::string_view file_system_grants_name = ".persisted-scope";
inline constexpr std::string_view media_grants_name = ".persisted-scope-asset";

// Writes the grants of both scopes into the folder, creating it (and its parents) when missing.
// Each file is replaced whole by renaming a finished temporary file over it.
Status save_grants(const std::filesystem::path& folder, const AccessScopes& scopes);

// Grants again, each to its own scope and in its own kind, the entries persisted in the folder.
// A missing file is the first start; an unreadable or damaged file is reported with one line
// on standard error and ignored, and entries of the wrong shape are skipped.
void restore_grants(const std::filesystem::path& folder, AccessScopes& scopes);

// Grants the path to both scopes and writes them out.
Status grant_and_save(const std::filesystem::path& folder, AccessScopes& scopes, const std::string& path,
    GrantKind kind);

// The file contents for one scope's grants, and back; decoding fails only when the text is not
// a JSON array.
std::string encode_grants(const std::vector<ScopeEntry>& entries);
Result<std::vector<ScopeEntry>> decode_grants(std::string_view text);

}  // namespace snibo
