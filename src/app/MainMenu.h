// The main window's menu (its only menu: the window has no menu bar) and the two links of the
// top bar that open the maker's pages.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

namespace tp {

class AppWindows;
class MainWindow;
class SecurityWindow;

// The text of the "Contact..." question, for the maker's host and domain.
std::string contactQuestion(const std::string& host, const std::string& domain);

class MainMenu {
  public:
    MainMenu(MainWindow& main, AppWindows& windows);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    Gtk::Menu& menu() { return menu_; }
    SecurityWindow& security() { return *security_; }
    // Pops the menu up at the pointer and returns once it has closed again, so that the menu
    // button stays down while the menu is open.
    void popUpAndWait(Gtk::Widget& button);

    // The commands, by item.
    void openConfiguration();
    void organizeFavorites();
    void showBlockedPopups();
    void showSecurity();
    void showHelp();
    void contact();
    void showAbout();

  private:
    Gtk::MenuItem& add(Gtk::MenuShell& shell, const char* name, const char* caption);

    MainWindow& main_;
    AppWindows& windows_;
    Gtk::Menu menu_;
    Gtk::Menu saveMenu_;
    std::unique_ptr<SecurityWindow> security_;
};

}  // namespace tp
