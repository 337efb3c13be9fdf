/*
 * A small find window bound to one page's WebKit find controller. Edits to the text, Enter, both
 * buttons and the match-case box all go through search(), which either steps through an ongoing
 * search or starts a new one. The controller's found and failed signals set the result label.
 * Hiding the dialog or destroying it ends the search on the page. The dialog holds its own
 * reference to the controller for its whole lifetime.
 */
#include "browser/FindDialog.h"

#include <webkit2/webkit2.h>

namespace tp {

FindDialog::FindDialog(WebKitFindController* controller, GtkWidget* page)
    : controller_(controller) {
    // The destructor still disconnects the handlers and calls into the controller, so this
    // reference keeps the controller alive until that unref.
    g_object_ref(controller_);
    set_name("FindDialog");
    set_title("Find");
    set_resizable(false);
    set_border_width(8);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    // A page that sits in no window has itself as its toplevel, so the dialog is then left without
    // a parent window.
    if (GtkWidget* top = gtk_widget_get_toplevel(page); GTK_IS_WINDOW(top))
        gtk_window_set_transient_for(gobj(), GTK_WINDOW(top));
    text_.set_name("FindText");
    text_.set_width_chars(28);
    text_.set_activates_default(false);
    row_.pack_start(text_, true, true);
    row_.pack_start(next_, false, false);
    row_.pack_start(previous_, false, false);
    box_.pack_start(row_, false, false);
    box_.pack_start(matchCase_, false, false);
    result_.set_xalign(0);
    box_.pack_start(result_, false, false);
    add(box_);
    show_all_children();

    text_.signal_changed().connect([this] { search(false); });
    text_.signal_activate().connect([this] { search(false); });
    next_.signal_clicked().connect([this] { search(false); });
    previous_.signal_clicked().connect([this] { search(true); });
    matchCase_.signal_toggled().connect([this] { search(false); });
    signal_hide().connect([this] { onHide(); });
    // The false argument connects this handler before the default one, so Escape closes the dialog
    // before any other handling of the key.
    signal_key_press_event().connect(
        [this](GdkEventKey* e) {
            if (e->keyval != GDK_KEY_Escape) return false;
            hide();
            return true;
        },
        false);

    // The raw `this` handed to these handlers is why the destructor must disconnect them before
    // the dialog goes away.
    failedHandler_ = g_signal_connect(controller_, "failed-to-find-text",
                                      G_CALLBACK(+[](WebKitFindController*, gpointer self) {
                                          static_cast<FindDialog*>(self)->result_.set_text(
                                              "The text was not found.");
                                      }),
                                      this);
    foundHandler_ = g_signal_connect(controller_, "found-text",
                                     G_CALLBACK(+[](WebKitFindController*, guint, gpointer self) {
                                         static_cast<FindDialog*>(self)->result_.set_text("");
                                     }),
                                     this);
}

FindDialog::~FindDialog() {
    g_signal_handler_disconnect(controller_, failedHandler_);
    g_signal_handler_disconnect(controller_, foundHandler_);
    // The handlers are disconnected first, so nothing reaches the dying dialog. The search then
    // ends, and only after that is the reference dropped.
    webkit_find_controller_search_finish(controller_);
    g_object_unref(controller_);
}

void FindDialog::search(bool backwards) {
    const std::string text = text_.get_text();
    if (text.empty()) {
        webkit_find_controller_search_finish(controller_);
        result_.set_text("");
        return;
    }
    guint options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (!matchCase_.get_active()) options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
    if (backwards) options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    const gchar* current = webkit_find_controller_get_search_text(controller_);
    // A step is taken only when both the text and the options match the current search. For
    // example, after a forward search for "foo", Previous adds BACKWARDS to the options, so a new
    // backward search starts. Pressing Previous again matches that search and steps back.
    if (current && text == current && webkit_find_controller_get_options(controller_) == options)
        backwards ? webkit_find_controller_search_previous(controller_)
                  : webkit_find_controller_search_next(controller_);
    else
        webkit_find_controller_search(controller_, text.c_str(), options, G_MAXUINT);
}

void FindDialog::onHide() { webkit_find_controller_search_finish(controller_); }

}  // namespace tp
