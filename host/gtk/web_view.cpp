#include "host/gtk/web_view.h"

#include <nlohmann/json.hpp>

#include "host/gtk/asset_scheme.h"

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

WebKitWebContext* create_context(const ViewOptions& options)
{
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
    auto script = "window.__sniboMediaBase = " + nlohmann::json(options.media_base_url).dump() + ";";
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
