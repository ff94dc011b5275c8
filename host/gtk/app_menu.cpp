/*
 * Builds a GTK menu bar whose items act on one window and its web view. Each item that does
 * something carries a plain function pointer, and one shared "activate" handler calls it with a
 * context holding the window, the view and the shortcut group. The context is attached to the
 * window and freed with its data, so the items keep only a bare pointer to it. Editing items send
 * WebKit editing commands to the page, while the others act on the window.
 */
#include "host/gtk/app_menu.h"

#include <string>

#include "host/app_config.h"

namespace snibo {

namespace {

struct MenuContext {
    GtkWindow* window;
    WebKitWebView* view;
    // The context owns one reference to this group, given up when the window's data is freed; the
    // window and the view are only borrowed.
    GtkAccelGroup* shortcuts;
};

using Action = void (*)(MenuContext&);

// Returns the empty submenu, not the item on the bar, so that callers can append to it. An
// underscore in a label marks the next letter as its mnemonic: "Cu_t" shows as "Cut" and answers
// to T.
GtkWidget* add_menu(GtkWidget* bar, const char* label)
{
    auto* item = gtk_menu_item_new_with_mnemonic(label);
    auto* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return menu;
}

// The context is kept by address, so it must stay in place for as long as the item can be
// activated. The action is a bare function pointer, so a lambda given here cannot capture; what it
// needs comes through the context.
void add_item(GtkWidget* menu, MenuContext& context, const char* label, const char* shortcut, Action action)
{
    auto* item = gtk_menu_item_new_with_mnemonic(label);
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* item, MenuContext* context) {
        reinterpret_cast<Action>(g_object_get_data(G_OBJECT(item), "action"))(*context);
    }),
        &context);
    g_object_set_data(G_OBJECT(item), "action", reinterpret_cast<gpointer>(action));
    // Null leaves the item without a shortcut. "<Control><Shift>z" parses to the key z with both
    // modifiers, and pressing it emits "activate", the same signal as a click.
    if (shortcut) {
        guint key;
        GdkModifierType modifiers;
        gtk_accelerator_parse(shortcut, &key, &modifiers);
        gtk_widget_add_accelerator(item, "activate", context.shortcuts, key, modifiers, GTK_ACCEL_VISIBLE);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

void add_separator(GtkWidget* menu) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new()); }

void edit(MenuContext& context, const char* command) { webkit_web_view_execute_editing_command(context.view, command); }

void toggle_fullscreen(MenuContext& context)
{
    auto* gdk_window = gtk_widget_get_window(GTK_WIDGET(context.window));
    // Before the window is realized it has no GDK window and so no state to read; full screen is
    // then requested.
    if (gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN))
        gtk_window_unfullscreen(context.window);
    else
        gtk_window_fullscreen(context.window);
}

void toggle_maximized(MenuContext& context)
{
    if (gtk_window_is_maximized(context.window))
        gtk_window_unmaximize(context.window);
    else
        gtk_window_maximize(context.window);
}

}  // namespace

GtkWidget* build_app_menu(GtkWindow* window, WebKitWebView* view)
{
    auto* shortcuts = gtk_accel_group_new();
    gtk_window_add_accel_group(window, shortcuts);
    // Lives as long as the window, like the menu that points to it.
    auto* context = new MenuContext{window, view, shortcuts};
    // Setting this key again on the same window would free the earlier context while the earlier
    // menu's items still point to it, so build one menu bar per window.
    g_object_set_data_full(G_OBJECT(window), "snibo-menu", context, [](gpointer data) {
        auto* context = static_cast<MenuContext*>(data);
        g_object_unref(context->shortcuts);
        delete context;
    });

    auto* bar = gtk_menu_bar_new();
    auto close = [](MenuContext& c) { gtk_window_close(c.window); };

    auto* application = add_menu(bar, "_snibo");
    add_item(application, *context, "_Hide snibo", "<Control>h", [](MenuContext& c) { gtk_window_iconify(c.window); });
    add_separator(application);
    add_item(application, *context, "_Quit snibo", "<Control>q", close);

    auto* file = add_menu(bar, "_File");
    add_item(file, *context, "_Close Window", "<Control>w", close);

    auto* editing = add_menu(bar, "_Edit");
    add_item(editing, *context, "_Undo", "<Control>z", [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_UNDO); });
    add_item(
        editing, *context, "_Redo", "<Control><Shift>z", [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_REDO); });
    add_separator(editing);
    add_item(editing, *context, "Cu_t", "<Control>x", [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_CUT); });
    add_item(editing, *context, "_Copy", "<Control>c", [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_COPY); });
    add_item(editing, *context, "_Paste", "<Control>v", [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_PASTE); });
    add_item(editing, *context, "Select _All", "<Control>a",
        [](MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_SELECT_ALL); });

    // No shortcut: the page's own keys (F11, Alt+Enter) toggle full screen.
    auto* viewing = add_menu(bar, "_View");
    add_item(viewing, *context, "Toggle _Full Screen", nullptr, toggle_fullscreen);

    auto* windows = add_menu(bar, "_Window");
    add_item(windows, *context, "_Minimize", "<Control>m", [](MenuContext& c) { gtk_window_iconify(c.window); });
    add_item(windows, *context, "_Zoom", nullptr, toggle_maximized);
    add_separator(windows);
    // Ctrl+W already belongs to the same action in the File menu.
    add_item(windows, *context, "_Close Window", nullptr, close);
    return bar;
}

}  // namespace snibo
