/*
 * Tests the favorites popup menu built from folders of shortcut files: its tree, where a chosen
 * favorite opens, adding a favorite through the configuration dialog, a second tree found through
 * a registry file under a prefix, and rebuilds that restart midway. SetUp writes a small tree of
 * shortcut files under the program folder and points WINEPREFIX at a missing folder, so the second
 * tree is empty unless a test sets one up. TearDown puts the variable back. The helpers find items
 * by following captions through submenus, and navigationsAfterStart drops each pane's first
 * recorded navigation so that a test sees only what it caused.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "GuiFixture.h"
#include "PointerEvents.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "favorites/ConfigurationDialog.h"
#include "favorites/FavoritesMenu.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "platform/WindowTable.h"
#include "windows/DetachedWindow.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

std::string caption(Gtk::MenuItem& item) { return item.get_label(); }

// Menu children that are not menu items are skipped.
std::vector<Gtk::MenuItem*> items(Gtk::Menu& menu) {
    std::vector<Gtk::MenuItem*> out;
    for (Gtk::Widget* w : menu.get_children())
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(w)) out.push_back(item);
    return out;
}

// Captions of a menu's items ("-" for a separator), in order.
std::vector<std::string> captions(Gtk::Menu& menu) {
    std::vector<std::string> out;
    for (Gtk::MenuItem* item : items(menu))
        out.push_back(dynamic_cast<Gtk::SeparatorMenuItem*>(item) ? "-" : caption(*item));
    return out;
}

// Follows captions down the sub-menus; null when a step is missing.
Gtk::MenuItem* find(Gtk::Menu& menu, std::initializer_list<std::string> path) {
    Gtk::Menu* level = &menu;
    Gtk::MenuItem* found = nullptr;
    for (const std::string& step : path) {
        if (!level) return nullptr;
        found = nullptr;
        for (Gtk::MenuItem* item : items(*level))
            if (caption(*item) == step) found = item;
        if (!found) return nullptr;
        // A leaf has no submenu, so a path that goes past a leaf returns null at the next step.
        level = found->get_submenu();
    }
    return found;
}

// Builds a shortcut file with CRLF lines, the address written both as BASEURL and as URL in the
// program's own section.
std::string shortcut(const std::string& address) {
    return "[DEFAULT]\r\nBASEURL=" + address + "\r\n\r\n[ZeredezuShortcut]\r\nURL=" + address +
           "\r\n";
}

}  // namespace

class Favorites : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
        // The old value, or none when unset, is kept so that TearDown can restore or remove the
        // variable.
        if (const char* old = std::getenv("WINEPREFIX")) oldPrefix_ = old;
        // No other browser unless a test makes one.
        ::setenv("WINEPREFIX", (fs::path(programFolder()) / "no-prefix").c_str(), 1);
        file("favoritos TX/Bank.url", shortcut("http://bank.example/"));
        file("favoritos TX/News/World.url", shortcut("http://news.example/world"));
        // A file with an upper-case .URL extension beside the News folder; the menu test expects
        // it not to be listed.
        file("favoritos TX/News.URL", shortcut("http://upper.example/"));
        // An address of only spaces, which counts as blank.
        file("favoritos TX/Blank.url", shortcut("   "));
        // An empty folder, listed as an item without a submenu.
        fs::create_directories(fs::path(programFolder()) / "favoritos TX" / "Empty");
    }
    void TearDown() override {
        oldPrefix_ ? ::setenv("WINEPREFIX", oldPrefix_->c_str(), 1) : ::unsetenv("WINEPREFIX");
    }
    void file(const std::string& rel, const std::string& content) {
        const fs::path p = fs::path(programFolder()) / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream is written and closed within this one statement.
        std::ofstream(p, std::ios::binary) << content;
    }
    Gtk::Menu& menu() { return form().favoritesMenu().menu(); }
    Gtk::MenuItem& item(std::initializer_list<std::string> path) {
        Gtk::MenuItem* found = find(menu(), path);
        // Throws instead of returning null, so a missing item fails the test and names the last
        // caption of the path.
        if (!found) throw std::runtime_error("no such menu item: " + *(path.end() - 1));
        return *found;
    }
    // The menu's first item, which shows the favorites page to add one.
    void chooseAddFavorite() { item({"Add to Zeredezu Tetrapane favorites..."}).activate(); }
    void pressFavorites(int pane) {
        // Pane buttons are named "fa" plus the pane number, 1 to 4.
        auto* button = dynamic_cast<ImageButton*>(findWidget(form(), "fa" + std::to_string(pane)));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(clickWidget(*button));
        EXPECT_FALSE(button->isPressed());
        EXPECT_TRUE(menu().get_visible());
        // The menu is closed again so items can be activated directly; the pane that opened it
        // stays recorded.
        menu().popdown();
    }
    std::vector<std::string> navigationsAfterStart(int pane) {
        auto all = browser(pane).navigations;
        // Assumes every pane has made at least one navigation at startup.
        return {all.begin() + 1, all.end()};
    }
    ConfigurationDialog& configuration() { return *app_->windows().configuration; }

    std::optional<std::string> oldPrefix_;
};

TEST_F(Favorites, MenuListsTheTreeAsOnDisk) {
    startProgram();
    EXPECT_EQ(menu().get_name(), "PopupMenuFav");
    EXPECT_EQ(captions(menu()), (std::vector<std::string>{"Add to Zeredezu Tetrapane favorites...",
                                                          "-", "Zeredezu Tetrapane favorites",
                                                          "Zeredezu Explorer favorites"}));
    Gtk::Menu* own = item({"Zeredezu Tetrapane favorites"}).get_submenu();
    ASSERT_NE(own, nullptr);
    auto listed = captions(*own);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Bank", "Blank", "Empty", "News"}))
        << "News.URL is no favorite";
    EXPECT_EQ(item({"Zeredezu Tetrapane favorites", "Empty"}).get_submenu(), nullptr);
    EXPECT_EQ(captions(*item({"Zeredezu Tetrapane favorites", "News"}).get_submenu()),
              std::vector<std::string>{"World"});
    EXPECT_EQ(item({"Zeredezu Explorer favorites"}).get_submenu(), nullptr)
        << "no other browser: listed without items";
    EXPECT_TRUE(form().explorerFavoritesFolder().empty());
    // Folders and favorites alike are numbered into the path list.
    EXPECT_EQ(form().favoritesMenu().paths().size(), 5u);

    // Choosing a folder item (the empty one) does nothing.
    item({"Zeredezu Tetrapane favorites", "Empty"}).activate();
    // Activating the folder item loaded nothing, so no pane has a navigation beyond its first.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;
}

TEST_F(Favorites, AFavoriteOpensInThePaneWhoseButtonOpenedTheMenu) {
    startProgram();
    pressFavorites(3);
    item({"Zeredezu Tetrapane favorites", "News", "World"}).activate();
    EXPECT_EQ(navigationsAfterStart(3), std::vector<std::string>{"http://news.example/world"});
    for (int n : {1, 2, 4}) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;
    // favoriteAddress holds the address read from the last favorite chosen.
    EXPECT_EQ(form().favoriteAddress(), "http://news.example/world");

    // The button released last decides; a blank address does nothing at all.
    pressFavorites(1);
    item({"Zeredezu Tetrapane favorites", "Blank"}).activate();
    // Blank's address is only spaces, so pane 1 loads nothing.
    EXPECT_TRUE(navigationsAfterStart(1).empty());
    item({"Zeredezu Tetrapane favorites", "Bank"}).activate();
    EXPECT_EQ(navigationsAfterStart(1), std::vector<std::string>{"http://bank.example/"});
    EXPECT_EQ(navigationsAfterStart(3).size(), 1u);

    // A favorite whose file went away since the menu was built does nothing.
    fs::remove(fs::path(programFolder()) / "favoritos TX" / "Bank.url");
    // The item is still in the menu but its file is gone, so nothing loads and favoriteAddress is
    // cleared.
    item({"Zeredezu Tetrapane favorites", "Bank"}).activate();
    EXPECT_EQ(navigationsAfterStart(1).size(), 1u);
    EXPECT_EQ(form().favoriteAddress(), "");
}

// As the user does it: a click on the pane's button opens the menu, a click on
// the folder opens its submenu, a click on the favorite loads it in that pane.
TEST_F(Favorites, ClicksThroughTheMenuOpenTheFavoriteInThatPane) {
    startProgram();
    auto* button = dynamic_cast<ImageButton*>(findWidget(form(), "fa3"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(clickWidget(*button));
    // Each step waits for the popup to map, since menus open asynchronously.
    ASSERT_TRUE(pumpUntil([&] { return menu().get_mapped(); })) << "the menu did not open";
    Gtk::MenuItem& folder = item({"Zeredezu Tetrapane favorites"});
    ASSERT_TRUE(clickWidget(folder));
    ASSERT_TRUE(pumpUntil([&] { return folder.get_submenu()->get_mapped(); }))
        << "the submenu did not open";
    Gtk::MenuItem& bank = item({"Zeredezu Tetrapane favorites", "Bank"});
    // A short pump lets the submenu settle before its item is clicked.
    pump(20);
    ASSERT_TRUE(clickWidget(bank));
    EXPECT_TRUE(pumpUntil([&] { return !menu().get_mapped(); })) << "the menu stayed open";
    EXPECT_EQ(navigationsAfterStart(3), std::vector<std::string>{"http://bank.example/"});
    for (int n : {1, 2, 4}) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;
}

TEST_F(Favorites, AFavoriteChosenForADetachedWindowGoesToThatWindowOnly) {
    startProgram();
    // Handles are plain numbers: take them until one equals a pane number, so
    // that a window is never mistaken for pane 3 (or pane 3 for it).
    std::vector<std::pair<unsigned, std::string>> got;
    WindowHandle window = 0;
    std::vector<WindowHandle> spare;
    do {
        // Handles taken on the way are kept in spare and removed at the end.
        if (window) spare.push_back(window);
        // The window table calls this callback for each message sent to the handle; it records the
        // message and the address the form holds at that moment.
        window = WindowTable::add(
            [&](unsigned message) { got.emplace_back(message, form().favoriteAddress()); });
    } while (window < 3);
    // Makes the handle the target of the next chosen favorite, as a detached window's favorites
    // button does.
    form().showFavoritesFor(window);
    menu().popdown();
    item({"Zeredezu Tetrapane favorites", "News", "World"}).activate();
    EXPECT_EQ(got, (std::vector<std::pair<unsigned, std::string>>{
                       {WM_FAV_OPEN, "http://news.example/world"}}));
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;

    // A window that has gone away is ignored.
    WindowTable::remove(window);
    // After removal, the favorite is neither sent to the stale handle nor loaded in any pane.
    item({"Zeredezu Tetrapane favorites", "Bank"}).activate();
    EXPECT_EQ(got.size(), 1u);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;
    for (WindowHandle h : spare) WindowTable::remove(h);
}

TEST_F(Favorites, AddingShowsTheFavoritesPageFilledFromThePaneOrTheWindow) {
    startProgram();
    browser(2).location = "http://two.example/page";
    browser(2).title = "Page two";
    browser(2).NavigateComplete2.emit();
    browser(2).title = "Changed later";  // the title recorded at completion counts

    std::vector<std::tuple<int, std::string, std::string>> shown;
    // whileModal runs while the configuration dialog is modal; it records the page shown and both
    // favorite fields, then closes the dialog.
    dialogs_.whileModal = [&](Gtk::Window& window) {
        shown.emplace_back(configuration().currentPage(), configuration().favoriteTitle(),
                           configuration().favoriteAddress());
        // The close box only hides the dialog, so it can be shown again.
        window.close();
        pump(10);
    };
    // Another page is selected first, so the page 2 recorded afterwards shows that the add command
    // switched pages.
    configuration().selectPage(ConfigurationDialog::HomePages);
    pressFavorites(2);
    chooseAddFavorite();
    ASSERT_EQ(dialogs_.modalWindows, std::vector<std::string>{"configuracion"});
    EXPECT_EQ(shown.back(),
              std::make_tuple(2, std::string("Page two"), std::string("http://two.example/page")));

    // A detached window fills the fields itself when asked.
    WindowHandle window = WindowTable::add([&](unsigned message) {
        // Answers the form's fill request by setting the fields directly.
        if (message == WM_FAV_FILL)
            configuration().setFavoriteFields("Window page", "http://window.example/");
    });
    // Another page again, so the switch to page 2 is seen anew.
    configuration().selectPage(ConfigurationDialog::Searchers);
    form().showFavoritesFor(window);
    menu().popdown();
    chooseAddFavorite();
    EXPECT_EQ(shown.back(), std::make_tuple(2, std::string("Window page"),
                                            std::string("http://window.example/")));
    WindowTable::remove(window);

    // Gone: the fields keep what they had, the dialog still opens.
    chooseAddFavorite();
    // Three openings in all: for pane 2, for the window, and after the window's removal.
    EXPECT_EQ(dialogs_.modalWindows.size(), 3u);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::get<1>(shown.back()), "Window page");
    // whileModal closed the dialog each time, and closing only hides it.
    EXPECT_FALSE(configuration().get_visible());
}

TEST_F(Favorites, TheOtherBrowsersFavoritesComeFromTheRegistryFileOfThePrefix) {
    const fs::path prefix = fs::path(programFolder()) / "prefix";
    // A minimal registry file whose Shell Folders key gives a Favorites folder on drive C.
    file("prefix/user.reg",
         "WINE REGISTRY Version 2\n\n"
         "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n"
         "\"Favorites\"=\"C:\\\\users\\\\me\\\\Favorites\"\n");
    fs::create_directories(prefix / "dosdevices");
    // The c: link in dosdevices points to drive_c, so the registry's drive path maps into the
    // prefix folder.
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    file("prefix/drive_c/users/me/Favorites/Links/Shop.url",
         "[InternetShortcut]\r\nURL=http://shop.example/\r\n");
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    startProgram();

    EXPECT_EQ(form().explorerFavoritesFolder(), (prefix / "drive_c/users/me/Favorites").string());
    pressFavorites(4);
    item({"Zeredezu Explorer favorites", "Links", "Shop"}).activate();
    EXPECT_EQ(navigationsAfterStart(4), std::vector<std::string>{"http://shop.example/"});
    // Its items continue the numbering of the program's own.
    EXPECT_EQ(form().favoritesMenu().paths().size(), 7u);
    EXPECT_EQ(form().favoritesMenu().paths().back(),
              (prefix / "drive_c/users/me/Favorites/Links/Shop.url").string());

    // Read anew at every rebuild: the folder is gone once the key is.
    file("prefix/user.reg", "WINE REGISTRY Version 2\n");
    // The rebuild reads the registry file again; with the key gone, the second tree is empty and
    // the count falls back to five.
    form().RebuildFavoritesMenu();
    EXPECT_TRUE(form().explorerFavoritesFolder().empty());
    EXPECT_EQ(item({"Zeredezu Explorer favorites"}).get_submenu(), nullptr);
    EXPECT_EQ(form().favoritesMenu().paths().size(), 5u);
}

TEST_F(Favorites, ARebuildAskedForDuringARebuildStartsItOverWithoutMixingTheTrees) {
    startProgram();
    file("second/Only.url", shortcut("http://second.example/"));
    FavoritesMenu& favorites = form().favoritesMenu();
    const std::string second = programFolder() + "/second";
    // The first rebuild runs pending events after its first item; this one
    // asks for another rebuild from inside it.
    bool asked = false;
    // This idle callback runs while the first rebuild pumps events and asks for a rebuild of the
    // second folder before the first has finished.
    Glib::signal_idle().connect_once([&] {
        asked = true;
        EXPECT_TRUE(favorites.rebuilding());
        favorites.rebuild(second, "");
    });
    favorites.rebuild(programFolder() + "/favoritos TX", "");
    // The outer rebuild returns only after the restarted one, leaving the menu with the second
    // tree alone.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(favorites.rebuilding());
    EXPECT_EQ(captions(*item({"Zeredezu Tetrapane favorites"}).get_submenu()),
              std::vector<std::string>{"Only"});
    EXPECT_EQ(favorites.paths(), std::vector<std::string>{second + "/Only.url"});
    // The top level keeps its four items, none of them doubled by the restart.
    EXPECT_EQ(captions(menu()).size(), 4u);
}

// The same paths with real detached windows: each window's own favorites
// button decides where the chosen favorite goes and whose page is added.
TEST_F(Favorites, DetachedWindowsOpenAndAddFavoritesThroughTheirOwnButton) {
    startProgram();
    const WindowHandle a = form().OpenDetachedWindow("http://a/", "http://a/", "http://a/");
    const WindowHandle b = form().OpenDetachedWindow("http://b/", "http://b/", "http://b/");
    // Reaches a window's fake browser by handle; the reference cast throws std::bad_cast if it is
    // not a fake.
    auto browserOf = [&](WindowHandle h) -> FakeBrowser& {
        return dynamic_cast<FakeBrowser&>(form().detachedWindow(h)->pane()->browser());
    };
    auto pressWindowFavorites = [&](WindowHandle h) {
        // Inside a detached window, the favorites button of its single pane is named fa1.
        auto* button = dynamic_cast<ImageButton*>(findWidget(*form().detachedWindow(h), "fa1"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(clickWidget(*button));
        EXPECT_TRUE(menu().get_visible());
        menu().popdown();
    };
    const std::size_t before = browserOf(b).navigations.size();
    pressWindowFavorites(a);
    item({"Zeredezu Tetrapane favorites", "News", "World"}).activate();
    EXPECT_EQ(browserOf(a).navigations.back(), "http://news.example/world");
    // b's browser made no new navigation.
    EXPECT_EQ(browserOf(b).navigations.size(), before);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;

    browserOf(b).location = "http://b.example/doc";
    browserOf(b).title = "Doc of b";
    // Completion records b's title and location, which the add command then puts into the dialog.
    browserOf(b).NavigateComplete2.emit();
    std::vector<std::pair<std::string, std::string>> shown;
    dialogs_.whileModal = [&](Gtk::Window& window) {
        shown.emplace_back(configuration().favoriteTitle(), configuration().favoriteAddress());
        window.close();
        pump(10);
    };
    pressWindowFavorites(b);
    chooseAddFavorite();
    EXPECT_EQ(
        shown,
        (std::vector<std::pair<std::string, std::string>>{{"Doc of b", "http://b.example/doc"}}));
}

}  // namespace tp::test
