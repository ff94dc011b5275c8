#include "host/gtk/message_channel.h"

#include "host/gtk/asset_scheme.h"
#include "host/json_reader.h"

namespace snibo {

namespace {

// Hands a reply made on any thread to the main thread and from there to the page. The reply
// reaches the page as one JSON text, written where it was made: the view passes a text on
// quickly, where a value of many objects (a listing of 160,000 entries) would hold the main
// thread for seconds while the view copied it object by object.
void send_reply(WebKitScriptMessageReply* message_reply, JSCContext* context, Reply reply)
{
    struct Pending {
        WebKitScriptMessageReply* message_reply;
        JSCContext* context;
        std::string envelope;
    };
    nlohmann::json envelope;
    envelope[reply.ok ? "ok" : "err"] = std::move(reply.value);
    auto text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto* pending = new Pending{message_reply, context, std::move(text)};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Pending*>(data);
            g_autoptr(JSCValue) value = jsc_value_new_string(pending->context, pending->envelope.c_str());
            webkit_script_message_reply_return_value(pending->message_reply, value);
            return G_SOURCE_REMOVE;
        },
        pending,
        [](gpointer data) {
            auto* pending = static_cast<Pending*>(data);
            webkit_script_message_reply_unref(pending->message_reply);
            g_object_unref(pending->context);
            delete pending;
        });
}

}  // namespace

MessageChannel::MessageChannel(WebKitWebView* view, Handler handler) : m_view(view), m_handler(std::move(handler))
{
    auto* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, message_handler_name, nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::snibo", G_CALLBACK(on_message), this);
}

gboolean MessageChannel::on_message(
    WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply, MessageChannel* self)
{
    // Only the interface itself may talk to the host, never a page the view was led to.
    if (!is_app_uri(webkit_web_view_get_uri(self->m_view))) {
        webkit_script_message_reply_return_error_message(message_reply, "refused");
        return TRUE;
    }
    g_autofree char* text = jsc_value_to_json(value, 0);
    // A value the view cannot write out (nested too deep for its own stack) leaves an exception
    // behind in the page's context, which is no concern of the page's later scripts.
    if (!text)
        jsc_context_clear_exception(jsc_value_get_context(value));
    // The same reader as for the bridge's request lines: a message nested too deep is refused
    // here, before anything copies or walks it.
    auto message = read_json(text ? text : "");
    webkit_script_message_reply_ref(message_reply);
    auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    ReplyHandle reply = [message_reply, context](Reply reply) { send_reply(message_reply, context, std::move(reply)); };
    if (!message)
        reply(Reply::failure("malformed message: " + message.error().message));
    else
        self->m_handler(*message, std::move(reply));
    return TRUE;
}

void MessageChannel::run_script(const std::string& script)
{
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MessageChannel::post_script(std::string script)
{
    struct Pending {
        MessageChannel* channel;
        std::string script;
    };
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Pending*>(data);
            pending->channel->run_script(pending->script);
            return G_SOURCE_REMOVE;
        },
        new Pending{this, std::move(script)}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

}  // namespace snibo
