#include "host/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

namespace snibo {

namespace {

struct FolderIdentity {
    dev_t device;
    ino_t inode;

    bool operator==(const FolderIdentity&) const = default;
};

class FolderLister {
public:
    explicit FolderLister(const AccessScope& scope) : m_scope(scope) {}

    // `through_link`: the folder was reached through a symbolic link below the listed folder,
    // so every folder beneath it has to be in the scope to be entered.
    Result<std::vector<FolderEntry>> list(const std::string& path, Recursive recursive, bool through_link)
    {
        DIR* folder = ::opendir(path.c_str());
        if (!folder)
            return os_error(errno);
        struct stat folder_status {};
        bool tracked = ::fstat(::dirfd(folder), &folder_status) == 0;
        if (tracked)
            m_open_folders.push_back({folder_status.st_dev, folder_status.st_ino});

        std::vector<FolderEntry> entries;
        errno = 0;
        while (dirent* item = ::readdir(folder)) {
            std::string_view name = item->d_name;
            if (name == "." || name == "..")
                continue;
            FolderEntry entry{join(path, name), std::string(name), std::nullopt};
            if (recursive == Recursive::Yes)
                entry.children = children_of(entry.path, item->d_type, through_link);
            entries.push_back(std::move(entry));
            errno = 0;
        }
        int read_error = errno;
        ::closedir(folder);
        if (tracked)
            m_open_folders.pop_back();
        if (read_error != 0)
            return os_error(read_error);
        return entries;
    }

private:
    static std::string join(const std::string& folder, std::string_view name)
    {
        std::string path = folder;
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
        return path;
    }

    // The children of an entry that is a folder (following links); none for anything else.
    std::optional<std::vector<FolderEntry>> children_of(const std::string& path, unsigned char type,
        bool through_link)
    {
        bool is_link = type == DT_LNK;
        if (type != DT_DIR) {
            struct stat status {};
            if (type == DT_UNKNOWN) {
                if (::lstat(path.c_str(), &status) != 0)
                    return std::nullopt;
                is_link = S_ISLNK(status.st_mode);
            }
            if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
                return std::nullopt;
        }
        std::vector<FolderEntry> none;
        if ((is_link || through_link) && !m_scope.allows(path))
            return none;
        if (is_open(path))
            return none;
        auto children = list(path, Recursive::Yes, is_link || through_link);
        return children ? std::move(*children) : none;
    }

    bool is_open(const std::string& path) const
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return true;
        FolderIdentity identity{status.st_dev, status.st_ino};
        for (const auto& open : m_open_folders) {
            if (open == identity)
                return true;
        }
        return false;
    }

    const AccessScope& m_scope;
    std::vector<FolderIdentity> m_open_folders;
};

}  // namespace

Result<std::vector<FolderEntry>> list_folder(const std::string& path, Recursive recursive, const AccessScope& scope)
{
    if (!scope.allows(path))
        return Error{"path not allowed: " + path};
    return FolderLister(scope).list(path, recursive, false);
}

void to_json(nlohmann::json& json, const FolderEntry& entry)
{
    json = nlohmann::json{{"path", entry.path}, {"name", entry.name}};
    if (entry.children)
        json["children"] = *entry.children;
}

}  // namespace snibo
