// The native dialogs the interface may open: open, save, message, ask and confirm.
#pragma once

#include <gtk/gtk.h>

#include "host/access_scope.h"
#include "host/shell_operations.h"

namespace snibo {

class Dialogs {
public:
    // Every path picked in the open dialog is granted through `grant` before the page hears of it.
    Dialogs(GtkWindow* parent, GrantFunction grant);
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    void add_to(ShellOperations& operations);

private:
    void open(const nlohmann::json& options, ReplyHandle reply);
    void save(const nlohmann::json& options, ReplyHandle reply);
    void show_message(const nlohmann::json& options, GtkButtonsType buttons, ReplyHandle reply);
    void grant_picks(const nlohmann::json& paths, const nlohmann::json& options);

    GtkWindow* m_parent;
    GrantFunction m_grant;
};

}  // namespace snibo
