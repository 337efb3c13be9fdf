// The baseline for bench/startup: the least a GTK program needs to show four
// WebKitGTK views in a 2x2 grid. It sets on the engine exactly what Tetrapane
// sets (one shared context with its own data and cache folders, scripts may
// open windows) and nothing else, so the comparison charges Tetrapane only for
// its own work.
//
//   startup_bare URL1 URL2 URL3 URL4
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

WebKitWebContext* makeContext() {
    std::string data = std::string(g_get_user_data_dir()) + "/tetrapane";
    std::string cache = std::string(g_get_user_cache_dir()) + "/tetrapane";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    return context;
}

}  // namespace

int main(int argc, char** argv) {
    // As in Tetrapane: the toolkit draws the views without GL.
    g_setenv("GDK_GL", "disable", FALSE);
    gtk_init(&argc, &argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL1 URL2 URL3 URL4\n", argv[0]);
        return 2;
    }
    WebKitWebContext* context = makeContext();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "startup_bare");
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_homogeneous(GTK_GRID(grid), TRUE);
    gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
    gtk_container_add(GTK_CONTAINER(window), grid);

    for (int i = 0; i < 4; ++i) {
        GtkWidget* view = webkit_web_view_new_with_context(context);
        webkit_settings_set_javascript_can_open_windows_automatically(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
        gtk_widget_set_hexpand(view, TRUE);
        gtk_widget_set_vexpand(view, TRUE);
        gtk_grid_attach(GTK_GRID(grid), view, i % 2, i / 2, 1, 1);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1 + i]);
    }

    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(context);
    return 0;
}
