#include "host/grant_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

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

Status write_all(int fd, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return os_error(errno);
        }
        written += static_cast<size_t>(count);
    }
    return {};
}

// Writes through a temporary file beside the target and renames it over the target, so the
// target is always either the old file or the whole new one.
Status replace_file(const fs::path& target, const std::string& text)
{
    std::string temporary = target.string() + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return os_error(errno);
    Status status = write_all(fd, text);
    if (status && ::fsync(fd) != 0)
        status = os_error(errno);
    if (::close(fd) != 0 && status)
        status = os_error(errno);
    if (status && ::rename(temporary.c_str(), target.c_str()) != 0)
        status = os_error(errno);
    if (!status)
        ::unlink(temporary.c_str());
    return status;
}

// The whole file, or the errno value that stopped reading it.
std::variant<std::string, int> read_text(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            int error = errno;
            ::close(fd);
            return error;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return text;
}

void restore_scope(const fs::path& file, AccessScope& scope)
{
    auto text = read_text(file);
    if (auto* error = std::get_if<int>(&text)) {
        if (*error != ENOENT)
            std::cerr << "snibo: ignoring grants file " << file.string() << ": " << os_error(*error).message << '\n';
        return;
    }
    auto entries = decode_grants(std::get<std::string>(text));
    if (!entries) {
        std::cerr << "snibo: ignoring grants file " << file.string() << ": " << entries.error().message << '\n';
        return;
    }
    for (const auto& entry : *entries)
        scope.grant(entry.path, entry.kind);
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

Result<std::vector<ScopeEntry>> decode_grants(std::string_view text)
{
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded())
        return Error{"not valid JSON"};
    if (!list.is_array())
        return Error{"not a JSON array"};
    std::vector<ScopeEntry> entries;
    for (const auto& item : list) {
        if (!item.is_object())
            continue;
        auto path = item.find("path");
        auto kind = item.find("kind");
        if (path == item.end() || kind == item.end() || !path->is_string() || !kind->is_string())
            continue;
        auto known = kind_named(kind->get_ref<const std::string&>());
        if (!known)
            continue;
        entries.push_back({path->get<std::string>(), *known});
    }
    return entries;
}

Status save_grants(const fs::path& folder, const AccessScopes& scopes)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return os_error(error.value());
    if (auto status = replace_file(folder / file_system_grants_name, encode_grants(scopes.file_system.granted())); !status)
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
