#include "host/gtk/test_hooks.h"

namespace snibo {

TestHooks read_test_hooks(int&, char**) { return {}; }

void allow_automation(WebKitWebView*) {}

std::optional<nlohmann::json> next_dialog_answer() { return std::nullopt; }

void log_dialog(const char*, const nlohmann::json&) {}

BridgeContext with_test_overrides(BridgeContext context) { return context; }

void add_test_operations(ShellOperations&, FileDrop&) {}

}  // namespace snibo
