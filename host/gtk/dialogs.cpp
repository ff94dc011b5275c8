#include "host/gtk/dialogs.h"

#include "host/access_scope.h"
#include "host/command_arguments.h"
#include "host/file_filter.h"
#include "host/gtk/test_hooks.h"

namespace snibo {

using nlohmann::json;

namespace {

void add_filters(GtkFileChooser* chooser, const json& options)
{
    auto filters = options.find("filters");
    if (filters == options.end() || !filters->is_array())
        return;
    for (const auto& entry : *filters) {
        auto* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, text_option(entry, "name").c_str());
        for (const auto& extension : entry.value("extensions", json::array())) {
            if (extension.is_string())
                gtk_file_filter_add_pattern(filter, file_filter_pattern(extension.get<std::string>()).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// Frees the callback a signal owns once the signal lets go of it, after the dialog is gone.
template <typename Callback>
void connect_owned(gpointer instance, const char* signal, GCallback handler, Callback callback)
{
    g_signal_connect_data(
        instance, signal, handler, new Callback(std::move(callback)),
        [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); }, GConnectFlags{});
}

// Runs a native chooser without blocking and hands its answer to `done` (nullptr when cancelled).
// The chooser is taken over and released once it has answered.
void run_chooser(GtkFileChooserNative* chooser, std::function<void(GtkFileChooser*)> done)
{
    using Done = std::function<void(GtkFileChooser*)>;
    connect_owned(chooser, "response", G_CALLBACK(+[](GtkFileChooserNative* dialog, int response, Done* done) {
        [[maybe_unused]] g_autoptr(GtkFileChooserNative) owned = dialog;
        (*done)(response == GTK_RESPONSE_ACCEPT ? GTK_FILE_CHOOSER(dialog) : nullptr);
    }),
        std::move(done));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

json chosen_paths(GtkFileChooser* chooser)
{
    json paths = json::array();
    g_autoslist(GFile) files = gtk_file_chooser_get_files(chooser);
    for (GSList* item = files; item; item = item->next) {
        // Only local files have a path, as in the chooser's own list of file names.
        g_autofree char* path = g_file_get_path(G_FILE(item->data));
        if (path)
            paths.push_back(path);
    }
    return paths;
}

}  // namespace

Dialogs::Dialogs(GtkWindow* parent, GrantFunction grant) : m_parent(parent), m_grant(std::move(grant)) {}

void Dialogs::add_to(ShellOperations& operations)
{
    operations.add("dialog.open", [this](const json& options, ReplyHandle reply) { open(options, std::move(reply)); });
    operations.add("dialog.save", [this](const json& options, ReplyHandle reply) { save(options, std::move(reply)); });
    operations.add("dialog.message",
        [this](const json& options, ReplyHandle reply) { show_message(options, GTK_BUTTONS_OK, std::move(reply)); });
    operations.add("dialog.ask", [this](const json& options, ReplyHandle reply) {
        show_message(options, GTK_BUTTONS_YES_NO, std::move(reply));
    });
    operations.add("dialog.confirm", [this](const json& options, ReplyHandle reply) {
        show_message(options, GTK_BUTTONS_OK_CANCEL, std::move(reply));
    });
}

void Dialogs::grant_picks(const json& paths, const json& options)
{
    bool folders = flag_option(options, "directory");
    auto kind = !folders                    ? GrantKind::File
        : flag_option(options, "recursive") ? GrantKind::FolderRecursive
                                            : GrantKind::FolderDirect;
    for (const auto& path : paths) {
        if (path.is_string())
            m_grant(path.get<std::string>(), kind);
    }
}

void Dialogs::open(const json& options, ReplyHandle reply)
{
    log_dialog("open", options);
    if (auto answer = next_dialog_answer()) {
        if (answer->is_array())
            grant_picks(*answer, options);
        reply(Reply::success(*answer));
        return;
    }
    bool folders = flag_option(options, "directory");
    auto* chooser = gtk_file_chooser_native_new(text_option(options, "title").c_str(), m_parent,
        folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), flag_option(options, "multiple"));
    auto default_path = text_option(options, "defaultPath");
    if (!default_path.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    add_filters(GTK_FILE_CHOOSER(chooser), options);
    run_chooser(chooser, [this, options, reply](GtkFileChooser* chosen) {
        if (!chosen) {
            reply(Reply::success(nullptr));
            return;
        }
        auto paths = chosen_paths(chosen);
        grant_picks(paths, options);
        reply(Reply::success(paths));
    });
}

void Dialogs::save(const json& options, ReplyHandle reply)
{
    log_dialog("save", options);
    // With "reportFilter" the answer names the filter chosen: {"path": ..., "filter": name or null}.
    bool report_filter = flag_option(options, "reportFilter");
    if (auto answer = next_dialog_answer()) {
        bool bare_path = report_filter && answer->is_string();
        reply(Reply::success(bare_path ? json{{"path", *answer}, {"filter", nullptr}} : *answer));
        return;
    }
    auto* chooser = gtk_file_chooser_native_new(
        text_option(options, "title").c_str(), m_parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    auto default_path = text_option(options, "defaultPath");
    if (!default_path.empty()) {
        g_autofree char* folder = g_path_get_dirname(default_path.c_str());
        g_autofree char* name = g_path_get_basename(default_path.c_str());
        if (g_path_is_absolute(default_path.c_str()))
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
    }
    add_filters(GTK_FILE_CHOOSER(chooser), options);
    run_chooser(chooser, [reply, report_filter](GtkFileChooser* chosen) {
        if (!chosen) {
            reply(Reply::success(nullptr));
            return;
        }
        g_autofree char* path = gtk_file_chooser_get_filename(chosen);
        if (!path || !report_filter) {
            reply(Reply::success(path ? json(path) : json(nullptr)));
            return;
        }
        auto* filter = gtk_file_chooser_get_filter(chosen);
        const char* name = filter ? gtk_file_filter_get_name(filter) : nullptr;
        reply(Reply::success(json{{"path", path}, {"filter", name ? json(name) : json(nullptr)}}));
    });
}

void Dialogs::show_message(const json& options, GtkButtonsType buttons, ReplyHandle reply)
{
    bool question = buttons != GTK_BUTTONS_OK;
    log_dialog(!question ? "message" : buttons == GTK_BUTTONS_YES_NO ? "ask" : "confirm", options);
    if (auto answer = next_dialog_answer()) {
        reply(Reply::success(question ? json(answer->is_boolean() && answer->get<bool>()) : json(nullptr)));
        return;
    }
    auto kind = text_option(options, "kind");
    auto type = kind == "error" ? GTK_MESSAGE_ERROR
        : kind == "warning"     ? GTK_MESSAGE_WARNING
        : question              ? GTK_MESSAGE_QUESTION
                                : GTK_MESSAGE_INFO;
    auto* dialog =
        gtk_message_dialog_new(m_parent, GTK_DIALOG_MODAL, type, buttons, "%s", text_option(options, "text").c_str());
    auto title = text_option(options, "title");
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());

    ReplyHandle answer = [reply, question](Reply answer) { reply(question ? answer : Reply::success(nullptr)); };
    connect_owned(dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, ReplyHandle* answer) {
        (*answer)(Reply::success(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK));
        gtk_widget_destroy(GTK_WIDGET(dialog));
    }),
        std::move(answer));
    gtk_widget_show(dialog);
}

}  // namespace snibo
