/* The start-up benchmark's baseline: the least a WebKitGTK program needs to show a page, a
 * GtkWindow of 800x600 holding one web view that loads a small static page from a string.
 *
 * With --automation it lets WebKitWebDriver drive its view, as the test build of snibo does, so
 * that both programs are started and measured by the same harness (bench/startup.mjs): the
 * first-paint time comes from the page's own paint timing in both.
 *
 * Build: cc minimal_webview.c $(pkg-config --cflags --libs webkit2gtk-4.1) */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char page[] =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"UTF-8\"><title>minimal</title>"
    "<style>body{margin:0;font:14px sans-serif;background:#1e1e1e;color:#ddd}"
    "header{padding:8px 12px;background:#2b2b2b}main{padding:12px}</style></head>"
    "<body><header>minimal</header><main><p>A static page.</p></main></body></html>";

static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, WebKitWebView* view)
{
    (void)session;
    return view;
}

static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, WebKitWebView* view)
{
    (void)context;
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), view);
}

int main(int argc, char** argv)
{
    gboolean automation = argc > 1 && strcmp(argv[1], "--automation") == 0;
    gtk_init(&argc, &argv);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    WebKitWebView* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "is-controlled-by-automation", automation, NULL));
    if (automation) {
        WebKitWebContext* context = webkit_web_view_get_context(view);
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    webkit_web_view_load_html(view, page, NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
