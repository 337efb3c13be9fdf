#include "favorites/ConfigurationDialog.h"

#include "favorites/ConfigurationHost.h"
#include "favorites/FavoritePictures.h"
#include "pane/HistoryModel.h"
#include "pane/SearchQuery.h"
#include "pane/TypedHistory.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/ProfileFile.h"
#include "platform/StyleSheet.h"
#include "platform/TextUtil.h"
#include "platform/WindowTable.h"

namespace tp {

namespace {

constexpr const char* kFormSection = "Form1";
constexpr const char* kStartupSection = "PaginasAIniciar";

void addPage(Gtk::Notebook& pages, Gtk::Widget& page, const char* name, const char* caption) {
    page.set_name(name);
    auto* tab = Gtk::manage(new Gtk::Label(caption));
    pages.append_page(page, *tab);
}

Gtk::Label& label(const char* name, const std::string& text, bool wrap = false) {
    auto* l = Gtk::manage(new Gtk::Label(text));
    l->set_name(name);
    l->set_xalign(0);
    if (wrap) {
        l->set_line_wrap(true);
        l->set_max_width_chars(60);
    }
    return *l;
}

Gtk::Label& heading(const char* name, const std::string& text) {
    Gtk::Label& l = label(name, "");
    l.set_markup("<b>" + Glib::Markup::escape_text(text) + "</b>");
    return l;
}

// A page's heading with its picture in front of it.
Gtk::Box& headingRow(const char* pictureName, const char* picture, const char* accessibleName,
                     const char* labelName, const std::string& text) {
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    row->pack_start(pagePicture(pictureName, picture, accessibleName), false, false);
    row->pack_start(heading(labelName, text), false, false);
    return *row;
}

Gtk::Button& button(const char* name, const char* caption) {
    auto* b = Gtk::manage(new Gtk::Button(caption));
    b->set_name(name);
    compactButton(*b);
    return *b;
}

void installConfigurationStyle() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The theme's buttons are a third taller than the fields beside them;
    // at that height the home page does not fit the dialog's fixed size.
    addStyleSheet(R"css(
        #configuracion button.tp-compact { min-height: 18px; padding-top: 2px;
                                           padding-bottom: 2px; }
    )css");
}

std::string numbered(const char* key, int n) { return key + std::to_string(n); }

void tell(const std::string& text) {
    dialogs().messageBox(text, kApplicationTitle, Buttons::Ok, Icon::None);
}

}  // namespace

ConfigurationDialog::ConfigurationDialog(const Paths& paths, ConfigurationHost& host)
    : paths_(paths),
      host_(host),
      // The favorites root lies with the settings, which leave the program
      // folder when it cannot be written.
      favorites_(paths.settingsFolder(), host),
      startupPages_(Gtk::ListStore::create(listColumns_)) {
    installConfigurationStyle();
    set_name("configuracion");
    set_title("Configuration");
    set_default_size(501, 490);
    set_resizable(false);
    set_keep_above(true);
    set_position(Gtk::WIN_POS_CENTER);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_skip_taskbar_hint(true);

    for (int i = 0; i < 8; ++i) {
        // Every drop-down list is the typed history of the address boxes.
        combos_[i] =
            std::make_unique<AddressBox>(numbered("ComboBox", i + 1), host_.typedHistory());
        AddressBox& combo = *combos_[i];
        combo.set_hexpand(true);
        // The boxes stand one under the other: a list dropped open by typing
        // would cover the next ones and take the click meant for them.
        combo.setListOpensOnTyping(false);
        const int pane = i % 4 + 1;
        combo.entry().get_accessible()->set_name(
            (i < 4 ? "Home page of browser " : "Search page of browser ") + std::to_string(pane));
        // The searcher boxes offer well-known engines after the history.
        if (i >= 4) combo.setSuggestions(wellKnownSearchTemplates());
        if (i < 4)
            combo.entry().signal_changed().connect([this, i] {
                // The hint follows the user's changes, not the loading.
                if (!loading_) combos_[i]->set_tooltip_text(comboText(i));
            });
    }

    pages_.set_name("PageControl1");
    buildHomePage();
    buildSearchPage();
    buildHistoryPage();
    addPage(pages_, homePage_, "TabSheet1", "Home pages");
    addPage(pages_, searchPage_, "TabSheet2", "Searchers");
    addPage(pages_, favorites_, "TabSheet3", "Favorites");
    addPage(pages_, historyPage_, "TabSheet4", "History");
    pages_.signal_switch_page().connect([this](Gtk::Widget*, guint page) {
        if (page == History && get_visible()) fillMemo();
    });
    root_.pack_start(pages_, true, true);

    buttons_.set_layout(Gtk::BUTTONBOX_END);
    buttons_.set_spacing(8);
    buttons_.set_border_width(6);
    buttons_.set_size_request(-1, 40);
    okButton_.set_name("Button1");
    okButton_.set_label("OK");
    cancelButton_.set_name("Button2");
    cancelButton_.set_label("Cancel");
    okButton_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigurationDialog::confirm));
    cancelButton_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigurationDialog::cancel));
    compactButton(okButton_);
    compactButton(cancelButton_);
    buttons_.pack_start(okButton_);
    buttons_.pack_start(cancelButton_);
    root_.pack_start(buttons_, false, false);
    add(root_);
    root_.show_all();
}

void ConfigurationDialog::buildHomePage() {
    homePage_.set_border_width(8);
    homePage_.pack_start(headingRow("Image1", "config-home", "Home pages picture", "Label1",
                                    "Home pages configuration"),
                         false, false);
    homePage_.pack_start(
        label("Label15", "At program startup earch home page will be loaded automatically.", true),
        false, false);
    auto* grid = Gtk::manage(new Gtk::Grid());
    grid->set_row_spacing(4);
    grid->set_column_spacing(6);
    for (int n = 1; n <= 4; ++n) {
        Gtk::Label& caption =
            label(numbered("Label", n + 6).c_str(), "Browser " + std::to_string(n) + ":");
        caption.set_mnemonic_widget(combos_[n - 1]->entry());
        Gtk::Button& current = button(numbered("Button", n + 2).c_str(), "Current");
        current.get_accessible()->set_name("Current address of browser " + std::to_string(n));
        current.signal_clicked().connect([this, n] { takeCurrentAddress(n); });
        grid->attach(caption, 0, n - 1);
        grid->attach(*combos_[n - 1], 1, n - 1);
        grid->attach(current, 2, n - 1);
    }
    homePage_.pack_start(*grid, false, false);

    auto* group = Gtk::manage(new Gtk::Frame("Home pages on new browser windows"));
    group->set_name("GroupBox1");
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    box->set_border_width(6);
    box->pack_start(label("Label11",
                          "Write the URL that you want to navigate in a new window at Zeredezu "
                          "Tetrapane startup, then press \"add\"",
                          true),
                    false, false);
    auto* addRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    startupEntry_.set_name("Edit1");
    startupEntry_.get_accessible()->set_name("Address to open at startup");
    startupEntry_.signal_activate().connect(
        sigc::mem_fun(*this, &ConfigurationDialog::addStartupPage));
    Gtk::Button& add = button("Button7", "Add");
    add.signal_clicked().connect(sigc::mem_fun(*this, &ConfigurationDialog::addStartupPage));
    addRow->pack_start(startupEntry_, true, true);
    addRow->pack_start(add, false, false);
    box->pack_start(*addRow, false, false);
    Gtk::Label& listCaption =
        label("Label12", "URLs list, that will loaded in new browser at startup.");
    listCaption.set_mnemonic_widget(startupList_);
    box->pack_start(listCaption, false, false);

    auto* listRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    startupList_.set_name("ListBox1");
    startupList_.get_accessible()->set_name("Pages opened at startup");
    startupList_.set_model(startupPages_);
    startupList_.append_column("", listColumns_.text);
    startupList_.set_headers_visible(false);
    startupList_.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
    auto* scroll = Gtk::manage(new Gtk::ScrolledWindow());
    scroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroll->set_shadow_type(Gtk::SHADOW_IN);
    scroll->set_size_request(-1, 80);
    scroll->add(startupList_);
    listRow->pack_start(*scroll, true, true);
    auto* listButtons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    Gtk::Button& remove = button("Button8", "Delete");
    remove.signal_clicked().connect(sigc::mem_fun(*this, &ConfigurationDialog::deleteStartupPages));
    Gtk::Button& removeAll = button("Button9", "Delete all");
    removeAll.signal_clicked().connect(
        sigc::mem_fun(*this, &ConfigurationDialog::deleteAllStartupPages));
    listButtons->pack_start(remove, false, false);
    listButtons->pack_start(removeAll, false, false);
    listRow->pack_start(*listButtons, false, false);
    box->pack_start(*listRow, true, true);
    group->add(*box);
    homePage_.pack_start(*group, true, true);
}

void ConfigurationDialog::buildSearchPage() {
    searchPage_.set_border_width(8);
    searchPage_.pack_start(headingRow("Image2", "config-search", "Searchers picture", "Label2",
                                      "Searchers configuration."),
                           false, false);
    searchPage_.pack_start(
        label("Label13",
              "You can write your prefered searchers engines like Google, Yahoo, etc... for each "
              "browser of Zeredezu Tetrapane. When you click on the search button of some "
              "browser, it will navigate to the search page.",
              true),
        false, false);
    auto* grid = Gtk::manage(new Gtk::Grid());
    grid->set_row_spacing(4);
    grid->set_column_spacing(6);
    for (int n = 1; n <= 4; ++n) {
        Gtk::Label& caption =
            label(numbered("Label", n + 2).c_str(), "Browser " + std::to_string(n) + ":");
        caption.set_mnemonic_widget(combos_[n + 3]->entry());
        grid->attach(caption, 0, n - 1);
        grid->attach(*combos_[n + 3], 1, n - 1);
    }
    searchPage_.pack_start(*grid, false, false);
    searchPage_.pack_start(label("SearchTemplateHint",
                                 "Write %s where the words go: a search from the top bar or from "
                                 "an address box puts them there, the search button leaves it out.",
                                 true),
                           false, false);
}

void ConfigurationDialog::buildHistoryPage() {
    historyPage_.set_border_width(8);
    historyPage_.pack_start(heading("Label21", "Navigation history"), false, false);
    Gtk::Label& caption = label("Label22", "Visited web pages:");
    caption.set_mnemonic_widget(memo_);
    historyPage_.pack_start(caption, false, false);
    memo_.set_name("Memo1");
    memo_.get_accessible()->set_name("Visited web pages");
    memo_.set_wrap_mode(Gtk::WRAP_NONE);
    memo_.set_monospace(false);
    auto* scroll = Gtk::manage(new Gtk::ScrolledWindow());
    scroll->set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
    scroll->set_overlay_scrolling(false);
    scroll->set_shadow_type(Gtk::SHADOW_IN);
    scroll->add(memo_);
    historyPage_.pack_start(*scroll, true, true);
    Gtk::Button& clear = button("Button14", "Delete history");
    clear.set_halign(Gtk::ALIGN_START);
    clear.signal_clicked().connect(sigc::mem_fun(*this, &ConfigurationDialog::deleteHistory));
    historyPage_.pack_start(clear, false, false);
}

std::string ConfigurationDialog::comboText(int index) const { return combos_[index]->text(); }

void ConfigurationDialog::on_realize() {
    Gtk::Window::on_realize();
    // A fixed dialog: window managers that honour the hints show only the
    // close box and offer no maximising or minimising. (The fixed size
    // itself, equal minimum and maximum, is what keeps the maximise button
    // away under window managers that ignore these hints.)
    if (Glib::RefPtr<Gdk::Window> window = get_window()) {
        window->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
        window->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
    }
}

void ConfigurationDialog::on_show() {
    loadFromSettings();
    Gtk::Window::on_show();
}

void ConfigurationDialog::loadFromSettings() {
    favorites_.reloadTree();
    const ProfileFile file(paths_.settingsFile());
    loading_ = true;
    for (int i = 0; i < 8; ++i) {
        combos_[i]->closeList();
        const char* key = i < 4 ? "URLinicio" : "URLBuscador";
        combos_[i]->setText(file.readString(kFormSection, numbered(key, i % 4 + 1), ""));
    }
    startupPages_->clear();
    for (const std::string& line : file.readSectionValues(kStartupSection)) {
        // Only the key is cut off: a page holding "=" is shown whole.
        const std::size_t equals = line.find('=');
        (*startupPages_->append())[listColumns_.text] =
            equals == std::string::npos ? line : line.substr(equals + 1);
    }
    loading_ = false;
    favorites_.resetTarget();
    // A long history takes the text box a while to lay out, so it is filled
    // only when its page is shown.
    memoFilled_ = false;
    memo_.get_buffer()->set_text("");
    if (currentPage() == History) fillMemo();
}

void ConfigurationDialog::fillMemo() {
    if (memoFilled_) return;
    memoFilled_ = true;
    std::string lines;
    for (std::string_view entry : host_.typedHistory().entries()) {
        if (!lines.empty()) lines += '\n';
        lines += entry;
    }
    memo_.get_buffer()->set_text(lines);
}

void ConfigurationDialog::confirm() {
    try {
        ProfileFile file(paths_.settingsFile());
        // One replacement of the file for the whole dialog: a crash while it
        // is written leaves the old settings or the new ones, never a
        // start-up list cut short.
        ProfileFile::Batch batch(file);
        for (int n = 1; n <= 4; ++n) host_.setHomePage(n, comboText(n - 1));
        for (int n = 1; n <= 4; ++n)
            file.writeString(kFormSection, numbered("URLinicio", n), comboText(n - 1));
        file.eraseSection(kStartupSection);
        int key = 1;
        for (const Gtk::TreeModel::Row& row : startupPages_->children())
            file.writeString(kStartupSection, std::to_string(key++),
                             Glib::ustring(row[listColumns_.text]).raw());
        for (int n = 1; n <= 4; ++n) host_.setSearchPage(n, comboText(n + 3));
        for (int n = 1; n <= 4; ++n)
            file.writeString(kFormSection, numbered("URLBuscador", n), comboText(n + 3));
        batch.commit();
    } catch (const ProfileWriteError& e) {
        // Nothing was written; the dialog stays open.
        tell(e.what());
        return;
    }
    host_.rebuildFavoritesMenu();
    processMessages();
    hide();
}

ConfigurationDialog::~ConfigurationDialog() {
    // The pages go one by one after this. A screen reader told that a page
    // went asks for its name and state, which the toolkit looks up in the
    // page's tab while the notebook no longer holds the page: a complaint per
    // page. Without tabs shown, that lookup is not made.
    pages_.set_show_tabs(false);
}

void ConfigurationDialog::cancel() { hide(); }

bool ConfigurationDialog::on_delete_event(GdkEventAny*) {
    hide();
    return true;
}

void ConfigurationDialog::takeCurrentAddress(int pane) {
    combos_[pane - 1]->entry().set_text(host_.addressText(pane));
}

void ConfigurationDialog::addStartupPage() {
    const std::string text(trimBlanks(startupEntry_.get_text().raw()));
    if (text.empty()) return;
    (*startupPages_->append())[listColumns_.text] = text;
}

void ConfigurationDialog::deleteStartupPages() {
    std::vector<Gtk::TreeModel::Path> selected = startupList_.get_selection()->get_selected_rows();
    bool failed = false;
    // From the last up, so the paths of those still to go stay valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (Gtk::TreeModel::iterator row = startupPages_->get_iter(*it))
            startupPages_->erase(row);
        else
            failed = true;
    }
    // With nothing selected there is nothing to do; a selected line that
    // could not be removed is the user's to choose again.
    if (failed) tell("Please, you have to select an item from the list.");
}

void ConfigurationDialog::deleteAllStartupPages() { startupPages_->clear(); }

void ConfigurationDialog::deleteHistory() {
    if (dialogs().messageBox("The historial will be deleted.\n\xC2\xBF"
                             "Do you really want to delete?",
                             "Confirmation", Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return;
    memo_.get_buffer()->set_text("");
    memoFilled_ = true;
    // The four address boxes share one list.
    host_.typedHistory().clear();
    for (WindowHandle window : host_.detachedWindowHandles()) {
        try {
            WindowTable::sendMessage(window, WM_HISTORY_CLEAR);
        } catch (const std::exception&) {
            // One window's failure does not keep the others from hearing.
        }
        processMessages();
    }
    if (!saveHistoryFile(TypedHistory::kFileName, TypedHistory()))
        tell(std::string("Cannot create file ") + TypedHistory::kFileName);
}

}  // namespace tp
