// The access grants on disk, so that they outlive a restart: one file per scope in the
// application's data folder, each a JSON array of {"path": ..., "kind": "file"|"folder"|"recursive"}.
#pragma once

#include <cstddef>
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

// At most this much of a grants file is read, and at most this many of its entries restored:
// far more than any person grants, little enough that a damaged file cannot hold up the start.
inline constexpr std::size_t max_grants_file_size = 4 * 1024 * 1024;
inline constexpr std::size_t max_restored_grants = 10'000;

// Grants again, each to its own scope and in its own kind, the entries persisted in the folder.
// A missing file is the first start. A file that is not a regular file, cannot be read, is
// larger than `max_grants_file_size` or is damaged is ignored; entries of the wrong shape, with
// a NUL byte in their path, or beyond the first `max_restored_grants` are skipped. Either is
// said in one line per file on standard error.
void restore_grants(const std::filesystem::path& folder, AccessScopes& scopes);

// Grants the path to both scopes and writes them out.
Status grant_and_save(
    const std::filesystem::path& folder, AccessScopes& scopes, const std::string& path, GrantKind kind);

struct DecodedGrants {
    std::vector<ScopeEntry> entries;
    std::size_t skipped = 0;  // items of the array that are not entries
};

// The file contents for one scope's grants, and back; decoding fails only when the text is not
// a JSON array. An item is an entry when it has a text path without NUL bytes and a known kind.
std::string encode_grants(const std::vector<ScopeEntry>& entries);
Result<DecodedGrants> decode_grants(std::string_view text);

}  // namespace snibo
