#include "browser/WebKitBrowser.h"

#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "browser/AddressFixup.h"
#include "browser/EngineDownloads.h"
#include "browser/FindDialog.h"
#include "platform/Dialogs.h"

namespace tp {

namespace {

WebKitWebContext* sharedContext() {
    static WebKitWebContext* context = [] {
        std::string data = std::string(g_get_user_data_dir()) + "/tetrapane";
        std::string cache = std::string(g_get_user_cache_dir()) + "/tetrapane";
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(manager);
        // Cookies live only in memory unless the engine is given a file;
        // one file, shared by every view of the program.
        g_mkdir_with_parents(data.c_str(), 0700);
        const std::string cookies = data + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        g_object_unref(manager);
        handleDownloads(ctx);
        return ctx;
    }();
    return context;
}

void applySettings(WebKitWebView* view) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Without this the engine drops unrequested window.open calls silently and
    // the program's own popup blocker never gets to judge them.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
}

std::string suggestedFileName(const std::string& title) {
    std::string name;
    for (char c : title) name.push_back((c == '/' || c == '\\') ? '_' : c);
    if (name.empty()) name = "page";
    return name + ".mhtml";
}

class WebKitBrowser : public BrowserControl {
public:
    explicit WebKitBrowser(WebKitWebView* related) {
        GtkWidget* raw = related ? webkit_web_view_new_with_related_view(related)
                                 : webkit_web_view_new_with_context(sharedContext());
        view_ = WEBKIT_WEB_VIEW(raw);
        g_object_ref_sink(view_);
        if (!related) applySettings(view_);
        widget_ = Glib::wrap(raw);
        setBrowserOfView(view_, this);
        connectSignals();
    }

    ~WebKitBrowser() override {
        for (gulong id : handlers_) g_signal_handler_disconnect(view_, id);
        setBrowserOfView(view_, nullptr);
        findDialog_.reset();
        // Taken out through the wrapper, as the panes do: the toolkit's C++
        // side then keeps the container's reference for the wrapper, which
        // deleting it drops. Taken out in C, that reference would go twice.
        if (Gtk::Container* parent = widget_->get_parent()) parent->remove(*widget_);
        // The toolkit's C++ wrapper of the view holds a reference of its
        // own. Deleting the wrapper destroys the view, which closes its page
        // (so its web process ends) and drops that reference; ours below
        // then frees the view itself.
        delete widget_;
        widget_ = nullptr;
        g_object_unref(view_);
    }

    WebKitWebView* view() const { return view_; }

    void Navigate(const std::string& address) override {
        std::string uri = fixUpAddress(address);
        if (!uri.empty()) webkit_web_view_load_uri(view_, uri.c_str());
    }
    void GoBack() override { webkit_web_view_go_back(view_); }
    void GoForward() override { webkit_web_view_go_forward(view_); }
    void Refresh2(int level) override {
        if (level == REFRESH_COMPLETELY) webkit_web_view_reload_bypass_cache(view_);
        else webkit_web_view_reload(view_);
    }
    void Stop() override { webkit_web_view_stop_loading(view_); }

    void Zoom(ZoomStep step) override {
        // Steps of a tenth, within what stays readable and usable.
        const double level = webkit_web_view_get_zoom_level(view_);
        double next = 1.0;
        if (step == ZoomStep::In) next = std::min(level * 1.1, 5.0);
        if (step == ZoomStep::Out) next = std::max(level / 1.1, 0.25);
        webkit_web_view_set_zoom_level(view_, next);
        ZoomChange.emit(next);
    }

    void ExecWB(ExecCommand command, ExecOption option) override {
        switch (command) {
            case ExecCommand::SaveAs: saveAs(); break;
            case ExecCommand::Print: print(option); break;
            case ExecCommand::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
            case ExecCommand::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
            case ExecCommand::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
            case ExecCommand::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
            case ExecCommand::ClearSelection:
                // Deletes selected text in a field; on the page itself it
                // just lifts the selection.
                edit("Delete");
                edit("Unselect");
                break;
        }
    }

    std::string LocationURL() const override {
        const gchar* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }

    std::optional<std::string> DocumentTitle() const override {
        if (loadFailed_ || showingErrorPage_ || isFolderView()) return std::nullopt;
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
        if (!resource) return std::nullopt;
        WebKitURIResponse* response = webkit_web_resource_get_response(resource);
        const gchar* mime = response ? webkit_uri_response_get_mime_type(response) : nullptr;
        if (mime && !g_str_has_suffix(mime, "html") && !g_str_has_suffix(mime, "xml"))
            return std::nullopt;
        const gchar* title = webkit_web_view_get_title(view_);
        return std::string(title ? title : "");
    }

    bool ShowFindDialog() override {
        if (!webkit_web_view_get_main_resource(view_)) return false;
        if (!findDialog_)
            findDialog_ = std::make_unique<FindDialog>(webkit_web_view_get_find_controller(view_),
                                                       GTK_WIDGET(view_));
        findDialog_->present();
        return true;
    }

    void GrabFocus() override { gtk_widget_grab_focus(GTK_WIDGET(view_)); }
    bool HasFocus() const override { return gtk_widget_is_focus(GTK_WIDGET(view_)); }
    Gtk::Widget& widget() override { return *widget_; }

private:
    template <typename F>
    void on(const char* signal, F callback) {
        handlers_.push_back(g_signal_connect(view_, signal, G_CALLBACK(callback), this));
    }

    void connectSignals() {
        on("load-changed", +[](WebKitWebView*, WebKitLoadEvent e, gpointer self) {
            static_cast<WebKitBrowser*>(self)->loadChanged(e);
        });
        on("load-failed", +[](WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                              gpointer self) -> gboolean {
            static_cast<WebKitBrowser*>(self)->loadFailed(error);
            return FALSE;
        });
        on("notify::title", +[](WebKitWebView* v, GParamSpec*, gpointer self) {
            auto* b = static_cast<WebKitBrowser*>(self);
            const gchar* t = webkit_web_view_get_title(v);
            b->TitleChange.emit(t ? t : "");
            // The title can reach us after the load has finished; the page
            // is complete only now that it has one.
            if (b->completedWithoutTitle_ && t && *t) {
                b->completedWithoutTitle_ = false;
                b->NavigateComplete2.emit();
            }
        });
        on("notify::estimated-load-progress", +[](WebKitWebView* v, GParamSpec*, gpointer self) {
            auto* b = static_cast<WebKitBrowser*>(self);
            if (!b->loading_) return;
            double p = webkit_web_view_get_estimated_load_progress(v);
            b->ProgressChange.emit(static_cast<int>(p * 100.0 + 0.5), 100);
        });
        on("mouse-target-changed",
           +[](WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
               auto* b = static_cast<WebKitBrowser*>(self);
               std::string link;
               if (webkit_hit_test_result_context_is_link(hit))
                   if (const gchar* uri = webkit_hit_test_result_get_link_uri(hit)) link = uri;
               if (link != b->statusText_) {
                   b->statusText_ = link;
                   b->StatusTextChange.emit(link);
               }
           });
        on(
            "decide-policy",
            +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                gpointer self) -> gboolean {
                if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                    // The engine's own choice drops what it cannot show (an
                    // archive, a program): such a response is a download.
                    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                    if (webkit_response_policy_decision_is_mime_type_supported(response))
                        return FALSE;
                    webkit_policy_decision_download(decision);
                    return TRUE;
                }
                auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
                WebKitNavigationAction* action =
                    webkit_navigation_policy_decision_get_navigation_action(nav);
                WebKitURIRequest* request = webkit_navigation_action_get_request(action);
                const gchar* uri = webkit_uri_request_get_uri(request);
                // A middle click or Ctrl+click on a link opens it apart; the
                // page stays where it is.
                if (webkit_navigation_action_get_navigation_type(action) ==
                        WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                    (webkit_navigation_action_get_mouse_button(action) == 2 ||
                     (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK))) {
                    webkit_policy_decision_ignore(decision);
                    static_cast<WebKitBrowser*>(self)->OpenLinkApart.emit(uri ? uri : "");
                    return TRUE;
                }
                if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                static_cast<WebKitBrowser*>(self)->BeforeNavigate2.emit(uri ? uri : "");
                return FALSE;  // never cancelled: the engine goes on as usual
            });
        on(
            "scroll-event", +[](WebKitWebView*, GdkEventScroll* e, gpointer self) -> gboolean {
                // Ctrl with the wheel zooms the page, as in other browsers.
                if (!(e->state & GDK_CONTROL_MASK)) return FALSE;
                auto* b = static_cast<WebKitBrowser*>(self);
                double dx = 0, dy = 0;
                if (e->direction == GDK_SCROLL_UP)
                    dy = -1;
                else if (e->direction == GDK_SCROLL_DOWN)
                    dy = 1;
                else if (e->direction == GDK_SCROLL_SMOOTH)
                    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
                if (dy < 0) b->Zoom(ZoomStep::In);
                if (dy > 0) b->Zoom(ZoomStep::Out);
                return TRUE;
            });
        on("context-menu", +[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                               WebKitHitTestResult* hit, gpointer self) -> gboolean {
            static_cast<WebKitBrowser*>(self)->addLinkItems(menu, hit);
            return FALSE;
        });
        on("create", +[](WebKitWebView*, WebKitNavigationAction* action,
                         gpointer self) -> GtkWidget* {
            return static_cast<WebKitBrowser*>(self)->createNewWindow(action);
        });
    }

    // The program's own items for a link go where the engine's "Open Link in
    // New Window" was: ours opens the link in a window of the program's, so
    // the engine's item would only be a second way to the same place.
    void addLinkItems(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
        if (linkMenuItems.empty() || !webkit_hit_test_result_context_is_link(hit)) return;
        const gchar* uri = webkit_hit_test_result_get_link_uri(hit);
        if (!uri) return;
        guint position = webkit_context_menu_get_n_items(menu);
        guint index = 0;
        for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next, ++index) {
            auto* item = static_cast<WebKitContextMenuItem*>(l->data);
            if (webkit_context_menu_item_get_stock_action(item) ==
                WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW) {
                position = index;
                webkit_context_menu_remove(menu, item);
                break;
            }
        }
        for (std::size_t i = 0; i < linkMenuItems.size(); ++i) {
            GSimpleAction* action =
                g_simple_action_new(("link-item-" + std::to_string(i)).c_str(), G_VARIANT_TYPE_STRING);
            g_object_set_data(G_OBJECT(action), "tp-item", GSIZE_TO_POINTER(i));
            // The menu lives no longer than the view, and the view no
            // longer than this browser.
            g_signal_connect(action, "activate",
                             G_CALLBACK(+[](GSimpleAction* a, GVariant* link, gpointer self) {
                                 const std::size_t item =
                                     GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(a), "tp-item"));
                                 static_cast<WebKitBrowser*>(self)->LinkMenuChosen.emit(
                                     item, link ? g_variant_get_string(link, nullptr) : "");
                             }),
                             this);
            WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(
                G_ACTION(action), linkMenuItems[i].c_str(), g_variant_new_string(uri));
            g_object_unref(action);
            webkit_context_menu_insert(menu, item, static_cast<gint>(position++));
        }
    }

    void loadChanged(WebKitLoadEvent event) {
        switch (event) {
            case WEBKIT_LOAD_STARTED:
                completedWithoutTitle_ = false;
                showingErrorPage_ = errorPagePending_;
                errorPagePending_ = false;
                loadFailed_ = false;
                beginDownload();
                break;
            case WEBKIT_LOAD_REDIRECTED: break;
            case WEBKIT_LOAD_COMMITTED: {
                SetSecureLockIcon.emit(secureLevel());
                // notify::title only fires when the title changes; the address
                // box must follow every page, so report each committed page.
                const gchar* t = webkit_web_view_get_title(view_);
                TitleChange.emit(t ? t : "");
                break;
            }
            case WEBKIT_LOAD_FINISHED:
                if (!loadFailed_) {
                    const gchar* t = webkit_web_view_get_title(view_);
                    completedWithoutTitle_ = !t || !*t;
                    NavigateComplete2.emit();
                }
                ProgressChange.emit(-1, 100);
                endDownload();
                break;
        }
    }

    void loadFailed(GError* error) {
        loadFailed_ = true;
        // A cancelled load (the user went elsewhere or pressed stop) and a
        // load turned into a download show no error page afterwards.
        bool quiet = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                     g_error_matches(error, WEBKIT_POLICY_ERROR,
                                     WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        errorPagePending_ = !quiet;
    }

    // Begin and complete always come in pairs, however the engine nests its
    // own loads (a failed load is followed by the load of its error page).
    void beginDownload() {
        if (loading_) return;
        loading_ = true;
        DownloadBegin.emit();
    }
    void endDownload() {
        if (!loading_) return;
        loading_ = false;
        DownloadComplete.emit();
    }

    int secureLevel() const {
        GTlsCertificate* cert = nullptr;
        GTlsCertificateFlags errors{};
        if (!webkit_web_view_get_tls_info(view_, &cert, &errors) || !cert) return 0;
        // A page that loaded over TLS with a certificate that checked out.
        return errors == 0 ? 6 : 1;
    }

    bool isFolderView() const {
        const gchar* uri = webkit_web_view_get_uri(view_);
        if (!uri || !g_str_has_prefix(uri, "file:")) return false;
        GFile* file = g_file_new_for_uri(uri);
        bool folder = g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
        g_object_unref(file);
        return folder;
    }

    GtkWidget* createNewWindow(WebKitNavigationAction* action) {
        NewWindowRequest request;
        WebKitURIRequest* uriRequest = webkit_navigation_action_get_request(action);
        if (const gchar* uri = webkit_uri_request_get_uri(uriRequest)) request.url = uri;
        request.userGesture = webkit_navigation_action_is_user_gesture(action);
        NewWindow2.emit(request);
        if (request.cancel || !request.host) return nullptr;
        auto* host = dynamic_cast<WebKitBrowser*>(request.host);
        // Only a view made related to this one may be handed back; any other
        // view makes the engine abort.
        if (!host || host->relatedTo_ != view_) return nullptr;
        return GTK_WIDGET(host->view_);
    }

    void saveAs() {
        if (!webkit_web_view_get_main_resource(view_)) return;
        const gchar* title = webkit_web_view_get_title(view_);
        auto path = dialogs().chooseSaveFile("Save page...", suggestedFileName(title ? title : ""));
        if (!path) return;
        GFile* file = g_file_new_for_path(path->c_str());
        webkit_web_view_save_to_file(view_, file, WEBKIT_SAVE_MODE_MHTML, nullptr, nullptr, nullptr);
        g_object_unref(file);
    }

    void print(ExecOption option) {
        WebKitPrintOperation* op = webkit_print_operation_new(view_);
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
        if (option == ExecOption::PromptUser)
            webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
        else
            webkit_print_operation_print(op);
        g_object_unref(op);
    }

    void edit(const char* command) { webkit_web_view_execute_editing_command(view_, command); }

    friend class tp::WebKitBrowserFactory;

    WebKitWebView* view_ = nullptr;
    WebKitWebView* relatedTo_ = nullptr;
    Gtk::Widget* widget_ = nullptr;
    std::vector<gulong> handlers_;
    std::unique_ptr<FindDialog> findDialog_;
    std::string statusText_;
    bool loading_ = false;
    bool loadFailed_ = false;
    bool errorPagePending_ = false;
    bool showingErrorPage_ = false;
    bool completedWithoutTitle_ = false;
};

}  // namespace

void prepareWebEngine() {
    // The engine hands its frames to the toolkit as GL textures when the
    // toolkit can draw with GL. GTK 3 then paints the whole window through
    // GL, and on X11 without a compositor a repaint after something covered
    // the page (a tooltip, a drop-down list, another window) fills the
    // background but not the engine's texture: grey blocks stay over the
    // page until it draws a new frame. A bare window with one view shows the
    // same. Without GL the engine's frames are plain image surfaces that the
    // toolkit paints again on every expose. A GDK_GL the user set wins.
    g_setenv("GDK_GL", "disable", FALSE);
    // The engine then says at every start that it has no hardware
    // acceleration, as a warning. That is the choice made here, not a
    // fault: the one line is left out; every other warning goes on as usual.
    g_log_set_handler(
        nullptr, G_LOG_LEVEL_WARNING,
        [](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
            if (g_str_has_prefix(message, "Disabled hardware acceleration because GTK failed"))
                return;
            g_log_default_handler(domain, level, message, nullptr);
        },
        nullptr);
}

void configureWebEngine() { sharedContext(); }

std::unique_ptr<BrowserControl> WebKitBrowserFactory::create() {
    return std::make_unique<WebKitBrowser>(nullptr);
}

std::unique_ptr<BrowserControl> WebKitBrowserFactory::createRelated(BrowserControl& opener) {
    auto* parent = dynamic_cast<WebKitBrowser*>(&opener);
    if (!parent) return create();
    auto browser = std::make_unique<WebKitBrowser>(parent->view());
    browser->relatedTo_ = parent->view();
    return browser;
}

}  // namespace tp

namespace tp {
WebKitWebContext* engineContext() { return sharedContext(); }
}  // namespace tp
