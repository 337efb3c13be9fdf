// Adding a favorite from a pane with the real engine, and opening it again.
#include <filesystem>

#include "GuiFixture.h"
#include "TestHttpServer.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "favorites/ConfigurationDialog.h"
#include "platform/WidgetLookup.h"

namespace fs = std::filesystem;

namespace tp::test {

// Runs the GUI fixture with the real engine in place of the fixture's default browser factory, and
// with a local server for the pages.
class RealFavorites : public GuiTest {
  protected:
    BrowserFactory& browserFactory() override { return engine_; }
    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(RealFavorites, AddedFromPaneTwoItIsInTheMenuAfterOkAndOpensThere) {
    server.add("/kept.html",
               {"<html><head><title>Kept page</title></head><body>kept</body></html>"});
    server.add("/other.html",
               {"<html><head><title>Other page</title></head><body>other</body></html>"});
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
    // The folder exists before the program starts, and the added favorite is written into it as
    // "<title>.url".
    fs::create_directories(fs::path(programFolder()) / "favoritos TX");
    startProgram();
    Pane& two = form().pane(2);
    two.browser().Navigate(server.url("/kept.html"));
    ASSERT_TRUE(pumpUntil([&] { return two.pageTitle() == "Kept page"; }, 20000));

    ConfigurationDialog& dialog = *app_->windows().configuration;
    // Runs while the configuration dialog is modal. It checks that the dialog opened on its
    // favorites page with pane 2's title and address, then clicks the two buttons in this order.
    // The file checked below and the one-entry menu are what follow from those clicks.
    dialogs_.whileModal = [&](Gtk::Window&) {
        EXPECT_EQ(dialog.currentPage(), ConfigurationDialog::Favorites);
        EXPECT_EQ(dialog.favoriteTitle(), "Kept page");
        EXPECT_EQ(dialog.favoriteAddress(), server.url("/kept.html"));
        dynamic_cast<Gtk::Button*>(findWidget(dialog, "Button11"))->clicked();
        dynamic_cast<Gtk::Button*>(findWidget(dialog, "Button1"))->clicked();
    };
    // The favorites menu is shown for pane 2 and its popup closed at once. addToFavorites then
    // works on pane 2's page, as the checks inside the dialog show.
    form().showFavorites(2);
    form().favoritesMenu().menu().popdown();
    form().addToFavorites();
    EXPECT_TRUE(fs::exists(fs::path(programFolder()) / "favoritos TX" / "Kept page.url"));

    // Pane 2 moves to another page first, so opening the favorite proves that it navigated back.
    two.browser().Navigate(server.url("/other.html"));
    ASSERT_TRUE(pumpUntil([&] { return two.pageTitle() == "Other page"; }, 20000));
    ASSERT_EQ(form().favoritesMenu().paths().size(), 1u) << "the menu was rebuilt on OK";
    form().showFavorites(2);
    form().favoritesMenu().menu().popdown();
    // Entry 0 is the only entry, as the size check above shows.
    form().openFavorite(0);
    ASSERT_TRUE(pumpUntil([&] { return two.pageTitle() == "Kept page"; }, 20000));
    EXPECT_EQ(two.browser().LocationURL(), server.url("/kept.html"));
}

}  // namespace tp::test
