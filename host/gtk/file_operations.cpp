#include "host/gtk/file_operations.h"

#include <gio/gio.h>

#include "host/folder_listing.h"
#include "host/open_pattern.h"

namespace snibo {

using nlohmann::json;

std::string standard_video_folder()
{
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS))
        return folder;
    return std::string(g_get_home_dir()) + "/Videos";
}

void add_file_operations(ShellOperations& operations, const AccessScopes& scopes)
{
    operations.add("fs.readDir", [&scopes](const json& arguments, ReplyHandle reply) {
        auto recursive = arguments.value("recursive", false) ? Recursive::Yes : Recursive::No;
        auto entries = list_folder(arguments.at("path").get<std::string>(), recursive, scopes.file_system);
        reply(entries ? Reply::success(json(*entries)) : Reply::failure(entries.error().message));
    });
    operations.add("path.videoDir", [](const json&, ReplyHandle reply) { reply(Reply::success(standard_video_folder())); });
    operations.add("shell.open", [](const json& arguments, ReplyHandle reply) {
        auto target = arguments.at("target").get<std::string>();
        if (!open_target_allowed(target)) {
            reply(Reply::failure("target not allowed: " + target));
            return;
        }
        // Handed over without waiting: the default application may take its time to start.
        g_app_info_launch_default_for_uri_async(target.c_str(), nullptr, nullptr, nullptr, nullptr);
        reply(Reply::success(nullptr));
    });
}

}  // namespace snibo
