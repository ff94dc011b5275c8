#include "host/gtk/test_hooks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/app_config.h"
#include "host/command_arguments.h"

namespace snibo {

namespace {

// A variable that is set, even to nothing, overrides; one that is not set leaves things alone.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

TestHooks read_test_hooks(int& argc, char** argv)
{
    TestHooks hooks;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0)
            hooks.automation = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return hooks;
}

void allow_automation(WebKitWebView* view)
{
    auto* context = webkit_web_view_get_context(view);
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
            g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
            webkit_application_info_set_name(info, std::string(package_name).c_str());
            webkit_application_info_set_version(
                info, package_version_numbers.major, package_version_numbers.minor, package_version_numbers.micro);
            webkit_automation_session_set_application_info(session, info);
            g_signal_connect(session, "create-web-view",
                G_CALLBACK(+[](WebKitAutomationSession*, WebKitWebView* view) { return view; }), view);
        }),
        view);
}

std::optional<nlohmann::json> next_dialog_answer()
{
    const char* file = std::getenv("SNIBO_TEST_DIALOG_ANSWERS");
    if (!file)
        return std::nullopt;
    std::ifstream input(file);
    std::string first, line;
    std::ostringstream rest;
    if (!std::getline(input, first) || first.empty())
        return std::nullopt;
    while (std::getline(input, line))
        rest << line << '\n';
    input.close();
    std::ofstream(file, std::ios::trunc) << rest.str();
    return nlohmann::json::parse(first, nullptr, false);
}

void log_dialog(const char* dialog, const nlohmann::json& options)
{
    auto file = variable("SNIBO_TEST_DIALOG_LOG");
    if (!file)
        return;
    nlohmann::json entry{{"dialog", dialog}, {"options", options}};
    std::ofstream(*file, std::ios::app) << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

BridgeContext with_test_overrides(BridgeContext context)
{
    if (auto name = variable("SNIBO_TEST_FFMPEG_SEARCH_NAME"))
        context.ffmpeg.search_name = *name;
    if (auto folder = variable("SNIBO_TEST_EXECUTABLE_FOLDER")) {
        context.ffmpeg.executable_folder = *folder;
        context.install.destination = std::filesystem::path(*folder);
    }
    if (auto url = variable("SNIBO_TEST_RELEASE_URL"))
        context.install.release.archive_url = *url;
    if (auto url = variable("SNIBO_TEST_DIGEST_URL"))
        context.install.release.digest_url = *url;
    // The installation looks for FFmpeg where the other commands do.
    context.install.ffmpeg = context.ffmpeg;
    return context;
}

void add_test_operations(ShellOperations& operations, FileDrop& drop)
{
    operations.add("test.drop", [&drop](const nlohmann::json& arguments, ReplyHandle reply) {
        auto paths = string_list_argument(arguments, "test.drop", "paths");
        if (!paths) {
            reply(Reply::failure(paths.error().message));
            return;
        }
        drop.drop(*paths);
        reply(Reply::success(nullptr));
    });
    operations.add("test.requestClose", [](const nlohmann::json&, ReplyHandle reply) {
        reply(Reply::success(nullptr));
        // After the reply has gone: a window that nobody holds back is gone with its view.
        g_idle_add(
            +[](gpointer) {
                g_autoptr(GList) windows = gtk_window_list_toplevels();
                for (GList* item = windows; item; item = item->next) {
                    auto* window = GTK_WINDOW(item->data);
                    if (g_strcmp0(gtk_window_get_role(window), "main") == 0)
                        gtk_window_close(window);
                }
                return G_SOURCE_REMOVE;
            },
            nullptr);
    });
}

}  // namespace snibo
