#pragma once

#include <gtkmm.h>

#include <string>

#include "favorites/FavoritesOrganizer.h"

namespace tp {

class ConfigurationHost;

// The favorites page of the configuration dialog: adding a favorite, the
// favorites tree read from disk one level per expansion, creating, renaming
// and deleting folders and favorites, and the import of the other browser's
// favorites. Every action works on disk at once.
class FavoritesPage : public Gtk::Box {
  public:
    FavoritesPage(std::string programFolder, ConfigurationHost& host);

    void setFavoriteFields(const std::string& title, const std::string& address);
    std::string favoriteTitle() const { return title_.get_text(); }
    std::string favoriteAddress() const { return address_.get_text(); }

    // Empties the tree and lists the top level anew.
    void reloadTree();
    // Points the page back at the favorites root, as at every showing: no
    // node selected.
    void resetTarget();

    // What the buttons act on: the node shown as selected (its file or
    // folder, and the folder new items go into), or the root when none is.
    std::string currentItemPath();
    std::string targetFolder();
    bool folderJustCreated() const { return folderJustCreated_; }
    Gtk::TreeView& tree() { return tree_; }
    // Whether a node's label is being edited.
    bool editing() const;

    // The buttons' actions.
    void addFavorite();
    void createFolder();
    void deleteItem();
    void renameItem();
    void importFavorites();

  private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::RefPtr<Gdk::Pixbuf>> picture;
        // The name as shown: bytes that are not UTF-8 become U+FFFD.
        Gtk::TreeModelColumn<Glib::ustring> text;
        Gtk::TreeModelColumn<bool> folder;
        // The one child an unread folder holds, so that it shows its
        // expand button.
        Gtk::TreeModelColumn<bool> placeholder;
        // The name's bytes on disk, for every file operation.
        Gtk::TreeModelColumn<std::string> name;
        Columns() { add(picture), add(text), add(folder), add(placeholder), add(name); }
    };

    std::string root() const { return programFolder_ + "/favoritos TX"; }
    void fillLevel(const Gtk::TreeModel::iterator& parent);
    Gtk::TreeModel::iterator appendNode(const Gtk::TreeModel::iterator& parent,
                                        const std::string& text, bool folder);
    void removeChildren(const Gtk::TreeModel::iterator& parent);
    std::string nodePath(const Gtk::TreeModel::iterator& node) const;
    std::string relativePath(const Gtk::TreeModel::iterator& node) const;
    Gtk::TreeModel::iterator selectedNode();
    NodeTarget targetOf(const Gtk::TreeModel::iterator& node) const;
    // The folder node new items go under when `node` is selected: the node
    // itself, or a favorite's parent; none for the top level.
    Gtk::TreeModel::iterator folderNodeFor(const Gtk::TreeModel::iterator& node) const;
    Gtk::TreeModel::iterator addNodeUnder(const Gtk::TreeModel::iterator& parent,
                                          const std::string& name, bool isFolder);
    void selectNode(const Gtk::TreeModel::iterator& node);
    void startEditing(const Gtk::TreeModel::iterator& node);
    void onSelectionChanged();
    bool onTestExpand(const Gtk::TreeModel::iterator& node, const Gtk::TreeModel::Path& path);
    void onCollapsed(const Gtk::TreeModel::iterator& node, const Gtk::TreeModel::Path& path);
    void onEdited(const Glib::ustring& path, const Glib::ustring& text);
    void showTarget();
    void keepLevelIndent();
    Gtk::Window* dialog();

    std::string programFolder_;
    ConfigurationHost& host_;
    bool folderJustCreated_ = false;

    Columns columns_;
    Glib::RefPtr<Gtk::TreeStore> store_;
    Gtk::Box headingRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Label heading_;
    Gtk::Frame addGroup_;
    Gtk::Grid addGrid_;
    Gtk::Label titleLabel_, addressLabel_;
    Gtk::Entry title_, address_;
    Gtk::Button addButton_;
    Gtk::Label folderHint_, targetLabel_;
    Gtk::Box treeRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::ScrolledWindow treeScroll_;
    Gtk::TreeView tree_;
    Gtk::TreeViewColumn column_;
    Gtk::CellRendererPixbuf pictureCell_;
    Gtk::CellRendererText textCell_;
    Gtk::Box treeButtons_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Button createButton_, deleteButton_, renameButton_;
    Gtk::Frame importGroup_;
    Gtk::Box importRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Label importLabel_;
    Gtk::Button importButton_;
};

}  // namespace tp
