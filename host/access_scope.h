// The lists of paths the page may reach through the window shell: folder listings (file-system
// scope) and media loaded by URL (media scope).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/result.h"

namespace snibo {

enum class GrantKind {
    File,             // the file itself
    FolderDirect,     // the folder and the entries directly in it
    FolderRecursive,  // the folder and everything beneath it at any depth
};

// Grants a path to the running program's scopes (and keeps the grant for later runs).
using GrantFunction = std::function<void(const std::string& path, GrantKind kind)>;

// One granted entry; `path` is canonical (absolute, no ".", "..", or symbolic links) whenever
// the path existed at the time of the grant.
struct ScopeEntry {
    std::string path;
    GrantKind kind = GrantKind::File;

    bool operator==(const ScopeEntry&) const = default;
};

// The start entries of both scopes; "$VIDEO" stands for the user's video folder.
inline constexpr std::string_view video_folder_patterns[] = {"$VIDEO", "$VIDEO/**/*"};

// A list of allowed paths. Entries are patterns fixed at start and grants made at run time;
// nothing is ever removed.
class AccessScope {
public:
    // An absolute path, or an absolute folder followed by "/**/*" for everything beneath it.
    // A leading "$VIDEO" is replaced by `video_folder`. Other wildcards are refused.
    Status add_pattern(std::string_view pattern, std::string_view video_folder = {});

    // Adds the entry; a folder granted as a file counts as a folder with its direct entries.
    // False when the path is not absolute, holds a NUL byte, or the scope already held the entry.
    bool grant(const std::string& path, GrantKind kind);

    // Whether the path, once ".", ".." and symbolic links are resolved, lies in the scope.
    // A path that cannot be resolved (missing, not absolute) is refused.
    bool allows(const std::string& path) const;
    // The resolved path when the scope allows it.
    std::optional<std::string> allowed_path(const std::string& path) const;
    // Whether a path that is already resolved (what an open descriptor is, for one) lies in
    // the scope; nothing is looked up on disk.
    bool holds(std::string_view resolved_path) const;

    // The grants in the order they were made (not the patterns): what is persisted.
    const std::vector<ScopeEntry>& granted() const { return m_granted; }

private:
    struct Pattern {
        std::string folder;    // canonical when it existed when added
        bool beneath = false;  // "FOLDER/**/*": everything below, not the folder itself
    };

    std::vector<Pattern> m_patterns;
    std::vector<ScopeEntry> m_granted;
    // The kind and path of every grant, so that restoring many grants stays linear.
    std::unordered_set<std::string> m_granted_keys;
};

// Both scopes, granted together.
struct AccessScopes {
    AccessScope file_system;
    AccessScope media;

    // Both scopes with their start entries for the given video folder.
    static AccessScopes with_video_folder(std::string_view video_folder);

    // Adds the path to both scopes; true when either gained an entry.
    bool grant(const std::string& path, GrantKind kind);
};

}  // namespace snibo
