#include "host/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/utf8.h"
#include "host/descriptor_place.h"

namespace snibo {

namespace {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

using Folder = std::unique_ptr<DIR, CloseFolder>;

enum class Follow { Links, NoLinks };

// The folder that `name` names inside `parent` (or the path, with AT_FDCWD), opened once: what is
// listed and checked is what this opened, whatever the name leads to a moment later. A FIFO
// fails at once instead of blocking.
Folder open_folder(int parent, const char* name, Follow follow)
{
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (follow == Follow::NoLinks ? O_NOFOLLOW : 0);
    int descriptor = ::openat(parent, name, flags);
    if (descriptor < 0)
        return nullptr;
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return Folder(folder);
}

// Whether the opened folder lies in the scope, judged by the place the system keeps for the
// descriptor, so no link can stand between the place checked and the folder opened.
bool in_scope(DIR* folder, const AccessScope& scope)
{
    auto place = descriptor_place(::dirfd(folder));
    return place && scope.holds(*place);
}

enum class Kind { Folder, Link, Other };

Kind kind_of(int folder, const dirent& item)
{
    unsigned char type = item.d_type;
    if (type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(folder, item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
    }
    return type == DT_DIR ? Kind::Folder : type == DT_LNK ? Kind::Link : Kind::Other;
}

// As filestat answers for the entry's path, from the folder already open.
std::variant<FileStatus, std::string> status_at(int folder, const char* name)
{
    struct stat status {};
    if (::fstatat(folder, name, &status, 0) != 0)
        return "Failed to stat file";
    auto converted = file_status(status);
    if (!converted)
        return converted.error().message;
    return *converted;
}

std::string join(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The folder's entries, and what each one is, in the order the file system yields them.
Status read_entries(DIR* folder, const std::string& path, std::vector<FolderEntry>& entries, std::vector<Kind>& kinds)
{
    errno = 0;
    while (dirent* item = ::readdir(folder)) {
        std::string_view name = item->d_name;
        if (name != "." && name != "..") {
            bool utf8 = is_valid_utf8(name);
            std::string shown = utf8 ? std::string(name) : valid_utf8(name);
            entries.push_back(
                {join(path, shown), shown, std::nullopt, !utf8, status_at(::dirfd(folder), item->d_name)});
            kinds.push_back(kind_of(::dirfd(folder), *item));
        }
        errno = 0;
    }
    return errno != 0 ? Status(os_error(errno)) : Status();
}

// A recursive listing. Entries are filled in place and never move once read, so the links met
// on the way can be kept as pointers and followed after the folders beneath the listed one.
class FolderLister {
public:
    explicit FolderLister(const AccessScope& scope) : m_scope(scope) {}

    Status list(Folder folder, const std::string& path, std::vector<FolderEntry>& entries)
    {
        if (!first_visit(folder.get()))
            return {};
        auto read = fill(folder.get(), path, false, entries);
        folder.reset();
        follow_links();
        return read;
    }

private:
    // `through_link`: reached through a symbolic link, so only folders in the scope are entered.
    Status fill(DIR* folder, const std::string& path, bool through_link, std::vector<FolderEntry>& entries)
    {
        std::vector<Kind> kinds;
        if (auto read = read_entries(folder, path, entries, kinds); !read) {
            entries.clear();
            return read;
        }
        for (std::size_t index = 0; index < entries.size(); ++index) {
            FolderEntry& entry = entries[index];
            if (entry.not_utf8)
                continue;
            if (kinds[index] == Kind::Folder)
                enter(open_folder(::dirfd(folder), entry.name.c_str(), Follow::NoLinks), entry, through_link);
            else if (kinds[index] == Kind::Link)
                m_links.push_back(&entry);
        }
        return {};
    }

    void enter(Folder folder, FolderEntry& entry, bool through_link)
    {
        entry.children.emplace();
        if (folder && (!through_link || in_scope(folder.get(), m_scope)) && first_visit(folder.get()))
            (void)fill(folder.get(), entry.path, through_link, *entry.children);
    }

    // Links are followed once everything beneath the listed folder is known, so a folder inside
    // it is listed where it lies and a link to it stays empty. The list grows while it is worked
    // through: what a link leads to may hold links of its own.
    void follow_links()
    {
        for (std::size_t next = 0; next < m_links.size(); ++next) {
            FolderEntry& link = *m_links[next];
            Folder folder = open_folder(AT_FDCWD, link.path.c_str(), Follow::Links);
            // A link to a file, or to nothing, is a plain entry.
            if (!folder && (errno == ENOTDIR || errno == ENOENT || errno == ELOOP))
                continue;
            enter(std::move(folder), link, true);
        }
    }

    bool first_visit(DIR* folder)
    {
        struct stat status {};
        if (::fstat(::dirfd(folder), &status) != 0)
            return false;
        return m_visited.insert({status.st_dev, status.st_ino}).second;
    }

    const AccessScope& m_scope;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::vector<FolderEntry*> m_links;
};

}  // namespace

Result<std::vector<FolderEntry>> list_folder(const std::string& path, Recursive recursive, const AccessScope& scope)
{
    if (!scope.allows(path))
        return Error{"path not allowed: " + path};
    Folder folder = open_folder(AT_FDCWD, path.c_str(), Follow::Links);
    if (!folder)
        return os_error(errno);
    if (!in_scope(folder.get(), scope))
        return Error{"path not allowed: " + path};
    std::vector<FolderEntry> entries;
    if (recursive == Recursive::Yes) {
        if (auto read = FolderLister(scope).list(std::move(folder), path, entries); !read)
            return read.error();
    } else {
        std::vector<Kind> kinds;
        if (auto read = read_entries(folder.get(), path, entries, kinds); !read)
            return read.error();
    }
    return entries;
}

void to_json(nlohmann::json& json, const FolderEntry& entry)
{
    json = nlohmann::json{{"path", entry.path}, {"name", entry.name}};
    if (entry.children)
        json["children"] = *entry.children;
    if (entry.not_utf8)
        json["notUtf8"] = true;
    if (const auto* status = std::get_if<FileStatus>(&entry.status)) {
        json["mtime"] = status->mtime_milliseconds;
        json["size"] = status->size;
    } else {
        json["statError"] = std::get<std::string>(entry.status);
    }
}

}  // namespace snibo
