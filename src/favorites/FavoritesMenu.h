#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

namespace tp {

// The favorites menu that every favorites button pops up: "Add to ...", a
// separator, the program's own favorites and the other browser's, both as
// nested sub-menus read from disk. Folder items carry the folder picture and
// do nothing when chosen; a folder without entries is a plain item. Every
// folder and favorite item has a number, its index in paths(), counted
// across both sub-menus in the order the items were made.
class FavoritesMenu {
  public:
    FavoritesMenu();
    ~FavoritesMenu();
    FavoritesMenu(const FavoritesMenu&) = delete;
    FavoritesMenu& operator=(const FavoritesMenu&) = delete;

    Gtk::Menu& menu() { return menu_; }

    // Throws the menu away and reads both trees anew, running pending events
    // between items so that the window answers while large trees are read.
    // A rebuild asked for while one runs (from one of those events) makes the
    // running one start over with the new folders once the current item is
    // done; it never builds into a half-cleared menu.
    void rebuild(const std::string& ownFolder, const std::string& otherFolder);
    bool rebuilding() const { return rebuilding_; }

    // The full path of every folder and favorite item, by item number; valid
    // until the next rebuild.
    const std::vector<std::string>& paths() const { return paths_; }

    // "Add to Zeredezu Tetrapane favorites..." and a favorite chosen (with its
    // item number).
    std::function<void()> onAdd;
    std::function<void(std::size_t item)> onOpen;

    static constexpr const char* kAddCaption = "Add to Zeredezu Tetrapane favorites...";
    static constexpr const char* kOwnCaption = "Zeredezu Tetrapane favorites";
    static constexpr const char* kOtherCaption = "Zeredezu Explorer favorites";

  private:
    class Builder;

    void clear();
    void build(const std::string& ownFolder, const std::string& otherFolder);

    Gtk::Menu menu_;
    std::vector<std::string> paths_;
    bool rebuilding_ = false;
    bool restart_ = false;
    std::string nextOwn_, nextOther_;
    // Set while the menu is being destroyed, so that a rebuild still running
    // in an outer frame stops at once.
    bool* alive_ = nullptr;
};

}  // namespace tp
