#include "host/gtk/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "host/app_config.h"
#include "host/command_bridge.h"
#include "host/gtk/asset_scheme.h"
#include "host/gtk/file_manager.h"
#include "host/gtk/message_channel.h"
#include "host/gtk/shell_operations.h"
#include "host/gtk/web_view.h"
#include "host/gtk/window_operations.h"
#include "host/worker_pool.h"

namespace snibo {

namespace {

// Reverse-domain name of the application; it also names the application's data folder.
constexpr const char* application_id = "app.snibo.Snibo";

std::string data_folder()
{
    return std::string(g_get_user_data_dir()) + "/" + application_id;
}

// Everything that lives as long as the window.
struct Application {
    WorkerPool pool;
    CommandBridge bridge{make_bridge_context(reveal_in_file_manager), pool};
    ShellOperations operations;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    std::unique_ptr<MessageChannel> channel;
    std::unique_ptr<WindowOperations> window_operations;
};

void route_message(Application& app, const nlohmann::json& message, ReplyHandle reply)
{
    if (!message.is_object() || !message.contains("kind")) {
        reply(Reply::failure("malformed message"));
        return;
    }
    auto arguments = message.value("args", nlohmann::json::object());
    const auto& kind = message["kind"];
    if (kind == "command" && message.contains("name") && message["name"].is_string())
        app.bridge.dispatch(message["name"].get<std::string>(), std::move(arguments), std::move(reply));
    else if (kind == "shell" && message.contains("op") && message["op"].is_string())
        app.operations.call(message["op"].get<std::string>(), arguments, std::move(reply));
    else
        reply(Reply::failure("malformed message"));
}

void build_window(Application& app)
{
    app.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(app.window, std::string(package_name).c_str());
    gtk_window_set_default_size(app.window, 800, 600);
    gtk_window_set_role(app.window, "main");

    app.view = create_web_view({
        .data_folder = data_folder(),
        .media_base_url = "",
        .controlled_by_automation = false,
    });
    gtk_container_add(GTK_CONTAINER(app.window), GTK_WIDGET(app.view));

    app.channel = std::make_unique<MessageChannel>(
        app.view, [&app](const nlohmann::json& message, ReplyHandle reply) { route_message(app, message, std::move(reply)); });
    app.window_operations = std::make_unique<WindowOperations>(app.window, *app.channel);
    app.window_operations->add_to(app.operations);

    g_signal_connect(app.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(app.view, (std::string(app_origin) + "/index.html").c_str());
    gtk_widget_show_all(GTK_WIDGET(app.window));
}

}  // namespace

int run_application(int argc, char** argv)
{
    GError* error = nullptr;
    if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
        std::cerr << "snibo: running the application failed: "
                  << (error ? error->message : "cannot open the display") << "\n";
        return 1;
    }
    g_set_prgname(application_id);
    g_set_application_name(std::string(package_name).c_str());

    auto app = std::make_unique<Application>();
    build_window(*app);
    gtk_main();

    // Exports and installations still running are not waited for.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace snibo
