#include "host/access_scope.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace snibo {

namespace {

constexpr std::string_view video_variable = "$VIDEO";
constexpr std::string_view everything_beneath = "/**/*";

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Whether `path` lies strictly below `folder`; both canonical.
bool is_beneath(std::string_view path, std::string_view folder)
{
    if (folder == "/")
        return path.size() > 1 && path.front() == '/';
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::string_view parent_of(std::string_view path)
{
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// realpath(3) of the path, or none when it cannot be resolved.
std::optional<std::string> canonical_path(const std::string& path)
{
    // The system would read a path holding NUL only up to it: another path than the one asked.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// The canonical form when the path exists; otherwise the existing part resolved and the rest
// normalised, so that an entry for a folder that is missing now still reads sensibly.
std::string entry_path(const std::string& path)
{
    if (auto canonical = canonical_path(path))
        return *canonical;
    std::error_code error;
    std::filesystem::path weak = std::filesystem::weakly_canonical(path, error);
    std::string text = error ? std::filesystem::path(path).lexically_normal().string() : weak.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool is_folder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool entry_allows(const ScopeEntry& entry, std::string_view path)
{
    if (path == entry.path)
        return true;
    switch (entry.kind) {
    case GrantKind::File:
        return false;
    case GrantKind::FolderDirect:
        return parent_of(path) == entry.path;
    case GrantKind::FolderRecursive:
        return is_beneath(path, entry.path);
    }
    return false;
}

}  // namespace

Status AccessScope::add_pattern(std::string_view pattern, std::string_view video_folder)
{
    std::string_view rest = pattern;
    std::string folder;
    if (rest.starts_with(video_variable) &&
        (rest.size() == video_variable.size() || rest[video_variable.size()] == '/')) {
        if (video_folder.empty())
            return Error{"no video folder for pattern: " + std::string(pattern)};
        folder = video_folder;
        rest.remove_prefix(video_variable.size());
    }
    bool beneath = rest.ends_with(everything_beneath);
    if (beneath)
        rest.remove_suffix(everything_beneath.size());
    if (rest.find_first_of("*?[{") != std::string_view::npos)
        return Error{"unsupported pattern: " + std::string(pattern)};
    folder += rest;
    if (!is_absolute(folder))
        return Error{"pattern is not an absolute path: " + std::string(pattern)};
    m_patterns.push_back({entry_path(folder), beneath});
    return {};
}

bool AccessScope::grant(const std::string& path, GrantKind kind)
{
    // The system reads a path only up to a NUL byte: "/\0anything" would grant "/".
    if (!is_absolute(path) || path.find('\0') != std::string::npos)
        return false;
    ScopeEntry entry{entry_path(path), kind};
    if (kind == GrantKind::File && is_folder(entry.path))
        entry.kind = GrantKind::FolderDirect;
    if (!m_granted_keys.insert(std::to_string(static_cast<int>(entry.kind)) + entry.path).second)
        return false;
    m_granted.push_back(std::move(entry));
    return true;
}

bool AccessScope::holds(std::string_view resolved_path) const
{
    if (!is_absolute(resolved_path))
        return false;
    for (const auto& pattern : m_patterns) {
        if (pattern.beneath ? is_beneath(resolved_path, pattern.folder) : resolved_path == pattern.folder)
            return true;
    }
    for (const auto& entry : m_granted) {
        if (entry_allows(entry, resolved_path))
            return true;
    }
    return false;
}

std::optional<std::string> AccessScope::allowed_path(const std::string& path) const
{
    if (!is_absolute(path))
        return std::nullopt;
    auto resolved = canonical_path(path);
    if (!resolved || !holds(*resolved))
        return std::nullopt;
    return resolved;
}

bool AccessScope::allows(const std::string& path) const { return allowed_path(path).has_value(); }

AccessScopes AccessScopes::with_video_folder(std::string_view video_folder)
{
    AccessScopes scopes;
    for (auto pattern : video_folder_patterns) {
        // The patterns are ours and well formed; only a missing video folder can fail, and then
        // the scopes simply start empty.
        (void)scopes.file_system.add_pattern(pattern, video_folder);
        (void)scopes.media.add_pattern(pattern, video_folder);
    }
    return scopes;
}

bool AccessScopes::grant(const std::string& path, GrantKind kind)
{
    bool file_system_grew = file_system.grant(path, kind);
    bool media_grew = media.grant(path, kind);
    return file_system_grew || media_grew;
}

}  // namespace snibo
