/*
 * Loads the CSS text into a provider and adds it for the default screen at application priority,
 * above the theme.
 */
#include "platform/StyleSheet.h"

#include <gtkmm.h>

namespace tp {

void addStyleSheet(const char* css) {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace tp
