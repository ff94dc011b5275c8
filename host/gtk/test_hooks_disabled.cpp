#include "host/gtk/test_hooks.h"

namespace snibo {

TestHooks read_test_hooks(int&, char**) { return {}; }

void allow_automation(WebKitWebView*) {}

std::optional<nlohmann::json> next_dialog_answer() { return std::nullopt; }

void add_test_operations(ShellOperations&, FileDrop::Listener) {}

}  // namespace snibo
