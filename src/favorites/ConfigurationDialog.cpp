#include "favorites/ConfigurationDialog.h"

namespace tp {

namespace {

void addPage(Gtk::Notebook& pages, Gtk::Widget& page, const char* name, const char* caption) {
    page.set_name(name);
    auto* tab = Gtk::manage(new Gtk::Label(caption));
    pages.append_page(page, *tab);
}

}  // namespace

ConfigurationDialog::ConfigurationDialog() {
    set_name("configuracion");
    set_title("Configuration");
    set_default_size(501, 490);
    set_resizable(false);
    set_keep_above(true);
    set_position(Gtk::WIN_POS_CENTER);

    pages_.set_name("PageControl1");
    addPage(pages_, homePage_, "TabSheet1", "Home pages");
    addPage(pages_, searchPage_, "TabSheet2", "Searchers");
    buildFavoritesPage();
    addPage(pages_, favoritesPage_, "TabSheet3", "Favorites");
    addPage(pages_, historyPage_, "TabSheet4", "History");
    root_.pack_start(pages_, true, true);
    add(root_);
    root_.show_all();
}

void ConfigurationDialog::buildFavoritesPage() {
    favoritesPage_.set_border_width(8);
    favoritesHeading_.set_name("Label14");
    favoritesHeading_.set_text("Favorites management");
    favoritesHeading_.set_xalign(0);
    favoritesPage_.pack_start(favoritesHeading_, false, false);

    addGroup_.set_name("GroupBox2");
    addGroup_.set_label("Add favorite");
    addGrid_.set_row_spacing(4);
    addGrid_.set_column_spacing(6);
    addGrid_.set_border_width(6);
    struct Field {
        Gtk::Label& label;
        const char* labelName;
        const char* caption;
        Gtk::Entry& entry;
        const char* entryName;
    } fields[] = {{titleLabel_, "Label20", "Title:", favoriteTitle_, "Edit2"},
                  {addressLabel_, "Label19", "URL:", favoriteAddress_, "Edit3"}};
    int row = 0;
    for (Field& f : fields) {
        f.label.set_name(f.labelName);
        f.label.set_text(f.caption);
        f.label.set_xalign(0);
        f.label.set_mnemonic_widget(f.entry);
        f.entry.set_name(f.entryName);
        f.entry.set_hexpand(true);
        f.entry.get_accessible()->set_name(f.caption);
        addGrid_.attach(f.label, 0, row);
        addGrid_.attach(f.entry, 1, row);
        ++row;
    }
    addGroup_.add(addGrid_);
    favoritesPage_.pack_start(addGroup_, false, false);
}

bool ConfigurationDialog::on_delete_event(GdkEventAny*) {
    hide();
    return true;
}

void ConfigurationDialog::setFavoriteFields(const std::string& title, const std::string& address) {
    favoriteTitle_.set_text(title);
    favoriteAddress_.set_text(address);
}

}  // namespace tp
