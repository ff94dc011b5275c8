// What a test build lets tests do: drive the view with WebKitWebDriver, answer and read native
// dialogs, drop files, ask the window to close, and point the commands at another FFmpeg and
// release. A release build has none of it: it reads no variable of its own, and no argument but
// a file to open.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/command_bridge.h"
#include "host/gtk/file_drop.h"
#include "host/shell_operations.h"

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

// Writes one JSON line naming the dialog ("open", "save", "message", "ask", "confirm") and its
// options to the file named by SNIBO_TEST_DIALOG_LOG, so that tests can read what a dialog said.
void log_dialog(const char* dialog, const nlohmann::json& options);

// The commands' context with what the environment overrides, so that tests can hide FFmpeg and
// install it from a local release into a folder of their own:
// SNIBO_TEST_FFMPEG_SEARCH_NAME  the name FFmpeg is looked up by on the search path;
// SNIBO_TEST_EXECUTABLE_FOLDER   the folder FFmpeg is looked for in first and installed into;
// SNIBO_TEST_RELEASE_URL, SNIBO_TEST_DIGEST_URL  the release archive and its SHA-256 digest.
BridgeContext with_test_overrides(BridgeContext context);

// "test.drop": the page asks for paths to be dropped on the window, as a drag from the file
// manager would, so that tests can drop files without a drag source.
// "test.requestClose": the window "main" is asked to close, as its close button would.
void add_test_operations(ShellOperations& operations, FileDrop& drop);

}  // namespace snibo
