// The one road from the page to the host: a script message handler with reply. The page sends a
// JSON object and gets a promise of {"ok": VALUE} or {"err": TEXT}.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/reply.h"

namespace snibo {

inline constexpr const char* message_handler_name = "snibo";

class MessageChannel {
public:
    // Gets every accepted message on the main thread; the reply handle may be called on any thread.
    using Handler = std::function<void(const nlohmann::json& message, ReplyHandle reply)>;

    MessageChannel(WebKitWebView* view, Handler handler);
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // Runs a script in the page, as the host's way of dispatching events to it.
    void run_script(const std::string& script);

    // As run_script, from any thread: the script runs on the main thread soon after.
    void post_script(std::string script);

private:
    static gboolean on_message(
        WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, MessageChannel* self);

    WebKitWebView* m_view;
    Handler m_handler;
};

}  // namespace snibo
