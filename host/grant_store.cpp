#include "host/grant_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/file_descriptor.h"

namespace snibo {

namespace fs = std::filesystem;

namespace {

constexpr std::pair<GrantKind, std::string_view> kind_names[] = {
    {GrantKind::File, "file"},
    {GrantKind::FolderDirect, "folder"},
    {GrantKind::FolderRecursive, "recursive"},
};

std::string_view kind_name(GrantKind kind)
{
    for (auto [known, name] : kind_names) {
        if (known == kind)
            return name;
    }
    return {};
}

std::optional<GrantKind> kind_named(std::string_view name)
{
    for (auto [kind, known] : kind_names) {
        if (known == name)
            return kind;
    }
    return std::nullopt;
}

// Writes through a temporary file beside the target and renames it over the target, so the
// target is always either the old file or the whole new one.
Status replace_file(const fs::path& target, const std::string& text)
{
    std::string temporary = target.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return os_error(errno);
    Status status = write_all(fd.get(), text);
    if (status && ::fsync(fd.get()) != 0)
        status = os_error(errno);
    if (auto closed = fd.close(); !closed && status)
        status = closed;
    if (status && ::rename(temporary.c_str(), target.c_str()) != 0)
        status = os_error(errno);
    if (!status)
        ::unlink(temporary.c_str());
    return status;
}

// The whole file, none when it is missing, or why it is not read. The file is opened without
// blocking and read only when it is a regular file: a FIFO in its place would otherwise hold up
// the start for good.
Result<std::optional<std::string>> read_grants_file(const fs::path& file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd && errno == ENOENT)
        return std::optional<std::string>();
    if (!fd)
        return os_error(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return os_error(errno);
    if (!S_ISREG(status.st_mode))
        return Error{"not a regular file"};
    if (static_cast<std::uint64_t>(status.st_size) > max_grants_file_size)
        return Error{"larger than " + std::to_string(max_grants_file_size / (1024 * 1024)) + " MiB"};
    // Bounded again while reading, in case the file grows after the check.
    auto text = read_all(fd.get(), max_grants_file_size);
    if (!text)
        return text.error();
    if (text->size() > max_grants_file_size)
        return Error{"larger than " + std::to_string(max_grants_file_size / (1024 * 1024)) + " MiB"};
    return std::optional<std::string>(std::move(*text));
}

void restore_scope(const fs::path& file, AccessScope& scope)
{
    auto text = read_grants_file(file);
    if (!text) {
        std::cerr << "snibo: ignoring grants file " << file.string() << ": " << text.error().message << '\n';
        return;
    }
    if (!*text)
        return;
    auto decoded = decode_grants(**text);
    if (!decoded) {
        std::cerr << "snibo: ignoring grants file " << file.string() << ": " << decoded.error().message << '\n';
        return;
    }
    auto& entries = decoded->entries;
    std::size_t beyond = entries.size() > max_restored_grants ? entries.size() - max_restored_grants : 0;
    entries.resize(entries.size() - beyond);
    for (const auto& entry : entries)
        scope.grant(entry.path, entry.kind);
    if (decoded->skipped > 0 || beyond > 0) {
        std::cerr << "snibo: grants file " << file.string() << ": ignored " << decoded->skipped
                  << " entries of the wrong shape or with a NUL byte in their path and " << beyond
                  << " beyond the first " << max_restored_grants << '\n';
    }
}

std::optional<ScopeEntry> entry_from(const nlohmann::json& item)
{
    if (!item.is_object())
        return std::nullopt;
    auto path = item.find("path");
    auto kind = item.find("kind");
    if (path == item.end() || kind == item.end() || !path->is_string() || !kind->is_string())
        return std::nullopt;
    const auto& text = path->get_ref<const std::string&>();
    auto known = kind_named(kind->get_ref<const std::string&>());
    if (!known || text.find('\0') != std::string::npos)
        return std::nullopt;
    return ScopeEntry{text, *known};
}

}  // namespace

std::string encode_grants(const std::vector<ScopeEntry>& entries)
{
    auto list = nlohmann::json::array();
    for (const auto& entry : entries)
        list.push_back({{"path", entry.path}, {"kind", kind_name(entry.kind)}});
    // A path that is not UTF-8 cannot be written as JSON text; it is stored with replacement
    // characters and so names no file when read back, which only loses that one grant.
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Result<DecodedGrants> decode_grants(std::string_view text)
{
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded())
        return Error{"not valid JSON"};
    if (!list.is_array())
        return Error{"not a JSON array"};
    DecodedGrants decoded;
    decoded.entries.reserve(list.size());
    for (const auto& item : list) {
        auto entry = entry_from(item);
        if (entry)
            decoded.entries.push_back(std::move(*entry));
        else
            ++decoded.skipped;
    }
    return decoded;
}

Status save_grants(const fs::path& folder, const AccessScopes& scopes)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return os_error(error.value());
    if (auto status = replace_file(folder / file_system_grants_name, encode_grants(scopes.file_system.granted()));
        !status)
        return status;
    return replace_file(folder / media_grants_name, encode_grants(scopes.media.granted()));
}

void restore_grants(const fs::path& folder, AccessScopes& scopes)
{
    restore_scope(folder / file_system_grants_name, scopes.file_system);
    restore_scope(folder / media_grants_name, scopes.media);
}

Status grant_and_save(const fs::path& folder, AccessScopes& scopes, const std::string& path, GrantKind kind)
{
    // Written even when nothing new was granted, so that a write that failed earlier is retried.
    scopes.grant(path, kind);
    return save_grants(folder, scopes);
}

}  // namespace snibo
