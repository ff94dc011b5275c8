#include "host/gtk/file_operations.h"

#include <gio/gio.h>
#include <malloc.h>

#include <memory>
#include <string_view>

#include "host/command_arguments.h"
#include "host/entry_guard.h"
#include "host/folder_listing.h"
#include "host/open_pattern.h"

namespace snibo {

using nlohmann::json;

namespace {

// The URI the desktop is asked to open. The page makes a file's target by putting "file://"
// before its path as it is, so the path may hold what means something else in a URI ("#" a
// fragment, "%20" an escaped space); it is escaped as GLib escapes file names. Every other
// target is a URI already.
Result<std::string> launch_uri(const std::string& target)
{
    constexpr std::string_view file_prefix = "file://";
    if (!target.starts_with(file_prefix))
        return target;
    g_autoptr(GError) error = nullptr;
    g_autofree char* uri = g_filename_to_uri(target.c_str() + file_prefix.size(), nullptr, &error);
    if (!uri)
        return Error{error->message};
    return std::string(uri);
}

// Starts the default application for the URI and replies once it has started, or with the
// system's reason when it could not; the main loop runs on meanwhile.
void launch_default_application(const std::string& uri, ReplyHandle reply)
{
    auto* pending = new ReplyHandle(std::move(reply));
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<ReplyHandle> reply(static_cast<ReplyHandle*>(data));
            g_autoptr(GError) error = nullptr;
            if (g_app_info_launch_default_for_uri_finish(result, &error))
                (*reply)(Reply::success(nullptr));
            else
                (*reply)(Reply::failure(error->message));
        },
        pending);
}

// Runs on a worker: no GTK here, and the reply handle carries the answer to the main thread.
Reply listing_reply(const std::string& path, Recursive recursive, const AccessScope& scope) noexcept
{
    return guarded_reply({"operation", "fs.readDir"}, "operation fs.readDir failed: internal error", [&] {
        auto entries = list_folder(path, recursive, scope);
        return entries ? Reply::success(json(*entries)) : Reply::failure(entries.error().message);
    });
}

}  // namespace

std::string standard_video_folder()
{
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS))
        return folder;
    return std::string(g_get_home_dir()) + "/Videos";
}

void add_file_operations(ShellOperations& operations, const AccessScopes& scopes, WorkerPool& pool)
{
    operations.add("fs.readDir", [&scopes, &pool](const json& arguments, ReplyHandle reply) {
        auto path = string_argument(arguments, "fs.readDir", "path");
        if (!path) {
            reply(Reply::failure(path.error().message));
            return;
        }
        auto recursive = optional_boolean_argument(arguments, "fs.readDir", "recursive", false);
        if (!recursive) {
            reply(Reply::failure(recursive.error().message));
            return;
        }
        // A copy of the scope: grants change it on the main thread while the listing runs.
        pool.submit([path = std::move(*path), recursive = *recursive ? Recursive::Yes : Recursive::No,
                        scope = scopes.file_system, reply] {
            reply(listing_reply(path, recursive, scope));
            // A large library's listing takes tens of megabytes on this worker, which the
            // allocator would otherwise keep for the worker's own arena long after.
            ::malloc_trim(0);
        });
    });
    operations.add(
        "path.videoDir", [](const json&, ReplyHandle reply) { reply(Reply::success(standard_video_folder())); });
    operations.add("shell.open", [](const json& arguments, ReplyHandle reply) {
        auto target = string_argument(arguments, "shell.open", "target");
        if (!target) {
            reply(Reply::failure(target.error().message));
            return;
        }
        if (!open_target_allowed(*target)) {
            reply(Reply::failure("target not allowed: " + *target));
            return;
        }
        auto uri = launch_uri(*target);
        if (!uri) {
            reply(Reply::failure(uri.error().message));
            return;
        }
        launch_default_application(*uri, std::move(reply));
    });
}

}  // namespace snibo
