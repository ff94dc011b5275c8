#include "host/gtk/web_view.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "host/gtk/asset_scheme.h"
#include "host/media_socket.h"
#include "host/render_node.h"

namespace snibo {

namespace {

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (is_app_uri(uri) && !webkit_navigation_action_get_frame_name(action))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    default:
        return FALSE;
    }
}

// The folder holding the player's GStreamer source: beside the program in a build tree, else
// where the package installs it, relative to the program's own folder.
std::string player_plugin_folder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    auto beside = program / "gstreamer";
    if (std::filesystem::exists(beside / "libgstsnibomedia.so", error))
        return beside.string();
    return (program.parent_path() / SNIBO_PLAYER_PLUGIN_DIR).string();
}

// Adds `item` to the front (or the end) of a list kept in an environment variable.
void add_to_list(const char* variable, const std::string& item, const char* separator, bool first)
{
    const char* current = g_getenv(variable);
    std::string list = !current || !*current ? item : first ? item + separator + current : current + (separator + item);
    g_setenv(variable, list.c_str(), TRUE);
}

// The web process, started after this, inherits what its player needs to load the program's
// GStreamer source: where it is, that WebKit may hand the source's scheme to GStreamer, and
// the socket the source asks for files through.
void prepare_player_source(const ViewOptions& options)
{
    add_to_list("GST_PLUGIN_PATH", player_plugin_folder(), ":", true);
    add_to_list("WEBKIT_GST_ALLOWED_URI_PROTOCOLS", std::string(player_media_scheme), ",", false);
    g_setenv("SNIBO_MEDIA_SOCKET", options.player_socket_path.c_str(), TRUE);
}

// Without a GPU, WebKit's tiles are drawn through Mesa's software renderer, and the thread it
// keeps for that drawing, with its own software GL context, costs the web process about 18 MB
// while drawing no faster than doing it without that thread. A value the user set stands.
void prepare_painting()
{
    if (!has_render_node())
        g_setenv("WEBKIT_SKIA_GPU_PAINTING_THREADS", "0", FALSE);
}

WebKitWebContext* create_context(const ViewOptions& options)
{
    prepare_player_source(options);
    prepare_painting();
    auto storage = options.data_folder + "/webkit";
    g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
        "base-data-directory", storage.c_str(), "base-cache-directory", (storage + "/cache").c_str(), nullptr);
    auto* context = webkit_web_context_new_with_website_data_manager(data);
    register_asset_scheme(context);
    return context;
}

}  // namespace

WebKitWebView* create_web_view(const ViewOptions& options)
{
    g_autoptr(WebKitWebContext) context = create_context(options);
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();

    // The page turns file paths into media addresses without asking the host each time.
    auto script = "window.__sniboMediaBase = " + nlohmann::json(options.media_base_url).dump() +
        ";window.__sniboPlayerBase = " + nlohmann::json(options.player_base_url).dump() + ";";
    g_autoptr(WebKitUserScript) media_base = webkit_user_script_new(script.c_str(),
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, media_base);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
        content, "is-controlled-by-automation", options.controlled_by_automation, nullptr));

    auto* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, SNIBO_DEVELOPER_TOOLS);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
    if (!SNIBO_DEVELOPER_TOOLS)
        g_signal_connect(view, "context-menu", G_CALLBACK(+[](WebKitWebView*) { return TRUE; }), nullptr);
    return view;
}

}  // namespace snibo
