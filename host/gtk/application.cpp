#include "host/gtk/application.h"

#include <sys/resource.h>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/access_scope.h"
#include "host/app_config.h"
#include "host/command_bridge.h"
#include "host/filmstrips.h"
#include "host/grant_store.h"
#include "host/gtk/app_menu.h"
#include "host/gtk/asset_scheme.h"
#include "host/gtk/dialogs.h"
#include "host/gtk/file_drop.h"
#include "host/gtk/file_manager.h"
#include "host/gtk/file_operations.h"
#include "host/gtk/media_server.h"
#include "host/gtk/message_channel.h"
#include "host/gtk/test_hooks.h"
#include "host/gtk/web_view.h"
#include "host/gtk/window_operations.h"
#include "host/message_router.h"
#include "host/package.h"
#include "host/page_event.h"
#include "host/shell_operations.h"
#include "host/thumbnail_cache.h"
#include "host/thumbnail_queue.h"
#include "host/thumbnails.h"
#include "host/worker_pool.h"

namespace snibo {

namespace {

// How long quitting waits for running exports to stop FFmpeg (which is killed after two
// seconds) and remove their partial output.
constexpr std::chrono::seconds exports_stop_patience(5);

// Reverse-domain name of the application; it also names the application's data folder.
constexpr const char* application_id = "app.snibo.Snibo";

std::string data_folder() { return std::string(g_get_user_data_dir()) + "/" + application_id; }

// The desktop's shared thumbnail cache, with the program's own folder for failure records.
ThumbnailCache thumbnail_cache()
{
    return {std::filesystem::path(g_get_user_cache_dir()) / "thumbnails",
        std::string(package_name) + "-" + std::string(package_version)};
}

// Everything that lives as long as the window.
struct Application {
    explicit Application(AccessScopes start_scopes) : scopes(std::move(start_scopes)) {}

    AccessScopes scopes;
    WorkerPool pool;
    CommandBridge bridge{
        with_test_overrides(make_bridge_context([](const std::string& file_url) { reveal_in_file_manager(file_url); })),
        pool};
    ShellOperations operations;
    MessageRouter router{bridge, operations, [this](const nlohmann::json& task, double done, double total) {
                             if (channel)
                                 channel->post_script(page_event_script(
                                     "export-progress", {{"task", task}, {"done", done}, {"total", total}}));
                         }};
    ThumbnailCache thumbnails = thumbnail_cache();
    ThumbnailQueue thumbnail_queue{std::max(1U, std::thread::hardware_concurrency())};
    std::shared_ptr<FilmstripCache> filmstrips = std::make_shared<FilmstripCache>();
    std::unique_ptr<MediaServer> media;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    std::unique_ptr<MessageChannel> channel;
    std::unique_ptr<WindowOperations> window_operations;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<FileDrop> file_drop;

    void grant(const std::string& path, GrantKind kind)
    {
        auto saved = grant_and_save(data_folder(), scopes, path, kind);
        if (!saved)
            std::cerr << "snibo: cannot save the access grants: " << saved.error().message << "\n";
        media->update_scope(scopes.media);
    }
};

Status build_window(Application& app, const TestHooks& hooks)
{
    auto media = MediaServer::start(app.scopes.media, {}, app.thumbnails, app.filmstrips);
    if (!media)
        return media.error();
    app.media = std::move(*media);

    app.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(app.window, std::string(package_name).c_str());
    gtk_window_set_default_size(app.window, 800, 600);
    gtk_window_set_role(app.window, "main");

    app.view = create_web_view({
        .data_folder = data_folder(),
        .media_base_url = app.media->base_url(),
        .player_base_url = app.media->player_base_url(),
        .player_socket_path = app.media->player_socket_path(),
        .controlled_by_automation = hooks.automation,
    });
    if (hooks.automation)
        allow_automation(app.view);
    auto* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(layout), build_app_menu(app.window, app.view), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(layout), GTK_WIDGET(app.view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(app.window), layout);

    app.channel = std::make_unique<MessageChannel>(app.view,
        [&app](const nlohmann::json& message, ReplyHandle reply) { app.router.route(message, std::move(reply)); });
    app.window_operations = std::make_unique<WindowOperations>(app.window, *app.channel);
    app.window_operations->add_to(app.operations);
    app.dialogs = std::make_unique<Dialogs>(
        app.window, [&app](const std::string& path, GrantKind kind) { app.grant(path, kind); });
    app.dialogs->add_to(app.operations);
    add_file_operations(app.operations, app.scopes, app.pool);
    add_thumbnail_operation(
        app.operations, {app.thumbnails, app.scopes, app.bridge.ffmpeg(), app.pool, app.thumbnail_queue});
    add_filmstrip_operation(app.operations, {*app.filmstrips, app.scopes, app.bridge.ffmpeg(), app.pool});
    app.file_drop = std::make_unique<FileDrop>(
        app.view, *app.channel, [&app](const std::string& path, GrantKind kind) { app.grant(path, kind); });
    app.file_drop->add_to(app.operations);
    add_test_operations(app.operations, *app.file_drop);

    webkit_web_view_load_uri(app.view, (std::string(app_origin) + "/").c_str());
    gtk_widget_show_all(GTK_WIDGET(app.window));
    return {};
}

// Every connection to the media server holds a descriptor; the usual soft limit of 1,024 is
// soon reached by a player's connections and a few hundred idle ones. The hard limit is what
// the system allows this process.
void raise_descriptor_limit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int fail(const std::string& reason)
{
    std::cerr << "snibo: running the application failed: " << reason << "\n";
    return EXIT_FAILURE;
}

// What the first instance holds from its start to its end. Later starts of the program hand
// their files to it through the session bus and end; they never build a window of their own,
// since two running copies would write the same grant files and website data.
struct Instance {
    TestHooks hooks;
    std::unique_ptr<Application> app = nullptr;
    std::optional<std::string> failure = std::nullopt;
};

// The window, built when the first instance is first activated or given files; later it is
// only brought to the front. Nothing when it could not be built: the instance then ends.
Application* show_window(GApplication* application, Instance& instance)
{
    if (instance.app) {
        gtk_window_present(instance.app->window);
        return instance.app.get();
    }
    if (instance.failure)
        return nullptr;
    // Grants from earlier runs are in force before the window exists, so the page's first
    // listing or video already sees them.
    auto app = std::make_unique<Application>(AccessScopes::with_video_folder(standard_video_folder()));
    restore_grants(data_folder(), app->scopes);
    auto built = build_window(*app, instance.hooks);
    if (!built) {
        instance.failure = built.error().message;
        g_application_quit(application);
        return nullptr;
    }
    // The instance lives as long as its window.
    gtk_application_add_window(GTK_APPLICATION(application), app->window);
    instance.app = std::move(app);
    return instance.app.get();
}

void on_activate(GApplication* application, Instance* instance) { show_window(application, *instance); }

// A file opened from the file manager or the command line is opened as a dropped one is.
void on_open(GApplication* application, GFile** files, int count, const char*, Instance* instance)
{
    auto* app = show_window(application, *instance);
    if (!app)
        return;
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        // Only local files can be opened; other addresses are left out.
        g_autofree char* path = g_file_get_path(files[i]);
        if (path)
            paths.emplace_back(path);
    }
    if (!paths.empty())
        app->file_drop->drop(paths);
}

}  // namespace

int run_application(int argc, char** argv)
{
    raise_descriptor_limit();
    Instance instance{.hooks = read_test_hooks(argc, argv)};
    g_autoptr(GError) error = nullptr;
    if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error))
        return fail(error ? error->message : "cannot open the display");
    g_set_prgname(application_id);
    g_set_application_name(std::string(package_name).c_str());

    g_autoptr(GtkApplication) application = gtk_application_new(application_id, G_APPLICATION_HANDLES_OPEN);
    g_signal_connect(application, "activate", G_CALLBACK(on_activate), &instance);
    g_signal_connect(application, "open", G_CALLBACK(on_open), &instance);
    // A request to end the process ends it as closing the window does.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(
            signal,
            +[](gpointer application) -> gboolean {
                g_application_quit(G_APPLICATION(application));
                return G_SOURCE_REMOVE;
            },
            application);
    }
    int status = g_application_run(G_APPLICATION(application), argc, argv);
    if (instance.failure)
        return fail(*instance.failure);
    // A later start ends here, its files handed to the first instance.
    if (!instance.app)
        return status;

    // Exports still running stop and remove what they wrote: no FFmpeg outlives the window.
    // Installations are not waited for.
    instance.app->bridge.cancel_all(exports_stop_patience);
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace snibo
