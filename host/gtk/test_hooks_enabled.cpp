#include "host/gtk/test_hooks.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/app_config.h"

namespace snibo {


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
            auto* info = webkit_application_info_new();
            webkit_application_info_set_name(info, std::string(package_name).c_str());
            webkit_application_info_set_version(info, 1, 4, 0);
            webkit_automation_session_set_application_info(session, info);
            webkit_application_info_unref(info);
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

void add_test_operations(ShellOperations& operations, FileDrop::Listener drop)
{
    operations.add("test.drop", [drop](const nlohmann::json& arguments, ReplyHandle reply) {
        drop(arguments.at("paths").get<std::vector<std::string>>());
        reply(Reply::success(nullptr));
    });
}

}  // namespace snibo
