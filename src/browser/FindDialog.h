#pragma once

#include <gtkmm.h>

typedef struct _WebKitFindController WebKitFindController;

namespace tp {

// The small find-in-page window of a browser: a text, "Find next",
// "Find previous" and "Match case". It searches as the user types and says
// when the text is not on the page.
class FindDialog : public Gtk::Window {
public:
    FindDialog(WebKitFindController* controller, GtkWidget* page);
    ~FindDialog() override;

private:
    void search(bool backwards);
    void onHide() ;

    WebKitFindController* controller_;
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Entry text_;
    Gtk::Button next_{"Find next"};
    Gtk::Button previous_{"Find previous"};
    Gtk::CheckButton matchCase_{"Match case"};
    Gtk::Label result_;
    gulong failedHandler_ = 0;
    gulong foundHandler_ = 0;
};

}  // namespace tp
