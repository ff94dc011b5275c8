// What a test build lets tests do: drive the view with WebKitWebDriver, answer native dialogs
// and drop files. A release build has none of it and reads no argument or variable of its own.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/gtk/file_drop.h"
#include "host/gtk/shell_operations.h"

namespace snibo {

struct TestHooks {
    // Started by WebKitWebDriver with "--automation".
    bool automation = false;
};

// Takes the arguments it knows out of the command line, before the toolkit reads the rest.
TestHooks read_test_hooks(int& argc, char** argv);

// Lets an automation session that WebKitWebDriver starts drive `view`.
void allow_automation(WebKitWebView* view);

// The answer queued for the next native dialog, if a test queued one. Answers are JSON lines in
// the file named by SNIBO_TEST_DIALOG_ANSWERS, taken from the top.
std::optional<nlohmann::json> next_dialog_answer();

// "test.drop": the page asks for paths to be dropped on the window, as a drag from the file
// manager would, so that tests can drop files without a drag source.
void add_test_operations(ShellOperations& operations, FileDrop::Listener drop);

}  // namespace snibo
