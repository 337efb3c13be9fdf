/*
 * Builds the favorites page of the configuration dialog and ties its widgets to the files and
 * folders under programFolder/favoritos TX. The constructor lays out the add fields, the tree with
 * its create, delete and rename buttons, and the import group, then connects their signals. The
 * tree store is filled lazily: each folder node holds one placeholder child until it is expanded,
 * onTestExpand then reads that folder from disk, and collapsing drops what was read. Every button
 * and label edit changes the disk first, and only on success adds, renames or erases the matching
 * node. The target of these actions is the selected node, or the root when none is selected, and
 * showTarget keeps the target label in step with the selection.
 */
#include "favorites/FavoritesPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "favorites/ConfigurationHost.h"
#include "favorites/FavoritePictures.h"
#include "favorites/FavoritesOrganizer.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/Shell.h"
#include "platform/TextUtil.h"

namespace fs = std::filesystem;

namespace tp {

namespace {

// The step, in pixels, between a level and its parent. keepLevelIndent subtracts the theme's
// expander part from it: an expander of 16 and a separator of 4 leave an indentation of 19 - (16 +
// 2) = 1.
constexpr int kLevelIndent = 19;
// Shown by rename and delete when no usable node is selected, and by delete when the item resolves
// to the root itself.
constexpr const char* kSelectFirst = "You have to select an item from the tree first.";

// Uses lstat, so a broken symbolic link counts as present and is never renamed over.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The text before the last slash: "a/b/c" gives "a/b". A path with no slash gives an empty string.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A message box with one OK button, titled with the application title.
void tell(const std::string& text) {
    dialogs().messageBox(text, kApplicationTitle, Buttons::Ok, Icon::None);
}

// The optional accessible name lets a screen reader announce an entry by its caption.
void named(Gtk::Widget& w, const char* name, const char* accessible = nullptr) {
    w.set_name(name);
    if (accessible) w.get_accessible()->set_name(accessible);
}

}  // namespace

// columns_ is declared before store_ in the class, so the column record is complete when the store
// is created from it.
FavoritesPage::FavoritesPage(std::string programFolder, ConfigurationHost& host)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      programFolder_(std::move(programFolder)),
      host_(host),
      store_(Gtk::TreeStore::create(columns_)) {
    set_border_width(8);
    named(heading_, "Label14");
    heading_.set_markup("<b>Favorites management</b>");
    heading_.set_xalign(0);
    headingRow_.pack_start(pagePicture("Image3", "config-favorites", "Favorites picture"), false,
                           false);
    headingRow_.pack_start(heading_, false, false);
    pack_start(headingRow_, false, false);

    named(addGroup_, "GroupBox2");
    addGroup_.set_label("Add favorite");
    addGrid_.set_row_spacing(4);
    addGrid_.set_column_spacing(6);
    addGrid_.set_border_width(6);
    // Each row pairs a caption label with the entry its mnemonic activates. The rows fill grid
    // rows 0 and 1.
    struct Field {
        Gtk::Label& label;
        const char* labelName;
        const char* caption;
        Gtk::Entry& entry;
        const char* entryName;
    } fields[] = {{titleLabel_, "Label20", "Title:", title_, "Edit2"},
                  {addressLabel_, "Label19", "URL:", address_, "Edit3"}};
    int row = 0;
    for (Field& f : fields) {
        named(f.label, f.labelName);
        f.label.set_text(f.caption);
        f.label.set_xalign(0);
        f.label.set_mnemonic_widget(f.entry);
        named(f.entry, f.entryName, f.caption);
        f.entry.set_hexpand(true);
        addGrid_.attach(f.label, 0, row);
        addGrid_.attach(f.entry, 1, row);
        ++row;
    }
    named(addButton_, "Button11");
    compactButton(addButton_);
    addButton_.set_label("Add");
    addButton_.set_valign(Gtk::ALIGN_CENTER);
    // The Add button spans column 2 across both entry rows (1 wide, 2 high).
    addGrid_.attach(addButton_, 2, 0, 1, 2);
    addGroup_.add(addGrid_);
    pack_start(addGroup_, false, false);

    named(folderHint_, "Label17");
    folderHint_.set_text("Select de folder where do you want to save your favorite.");
    folderHint_.set_xalign(0);
    pack_start(folderHint_, false, false);
    named(targetLabel_, "Label18");
    targetLabel_.set_text("Create in:");
    targetLabel_.set_xalign(0);
    // Ellipsizing in the middle keeps both the start of a long path and its last folder visible.
    targetLabel_.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    pack_start(targetLabel_, false, false);

    named(tree_, "TreeView1", "Favorites");
    tree_.set_model(store_);
    tree_.set_headers_visible(false);
    tree_.set_enable_search(true);
    // Interactive search matches the shown text, not the raw name bytes.
    tree_.set_search_column(columns_.text);
    column_.pack_start(pictureCell_, false);
    column_.pack_start(textCell_, true);
    column_.add_attribute(textCell_.property_text(), columns_.text);
    // The picture is chosen each time a row is drawn. Favorites get the favorite picture, and
    // folders get the open picture while selected and the closed one otherwise.
    column_.set_cell_data_func(
        pictureCell_, [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& it) {
            FavoritePicture which = FavoritePicture::Favorite;
            if ((*it)[columns_.folder])
                which = tree_.get_selection()->is_selected(it) ? FavoritePicture::OpenFolder
                                                               : FavoritePicture::Folder;
            pictureCell_.property_pixbuf() = favoritePicture(which);
        });
    // Finished edits arrive in onEdited, which renames the item on disk.
    textCell_.property_editable() = true;
    textCell_.signal_edited().connect(sigc::mem_fun(*this, &FavoritesPage::onEdited));
    tree_.append_column(column_);
    // Each level sits 19 pixels right of its parent, whatever the theme's
    // expander size.
    keepLevelIndent();
    // Reapplied on every style change, because a new theme can change the expander size.
    tree_.signal_style_updated().connect(sigc::mem_fun(*this, &FavoritesPage::keepLevelIndent));
    tree_.get_selection()->signal_changed().connect(
        sigc::mem_fun(*this, &FavoritesPage::onSelectionChanged));
    // Connected before the default handler, so the folder's children are read before the row
    // opens. A false return from the handler lets the expansion go ahead.
    tree_.signal_test_expand_row().connect(sigc::mem_fun(*this, &FavoritesPage::onTestExpand),
                                           false);
    tree_.signal_row_collapsed().connect(sigc::mem_fun(*this, &FavoritesPage::onCollapsed));
    treeScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    treeScroll_.set_shadow_type(Gtk::SHADOW_IN);
    treeScroll_.add(tree_);
    treeRow_.pack_start(treeScroll_, true, true);
    struct TreeButton {
        Gtk::Button& button;
        const char* name;
        const char* caption;
        void (FavoritesPage::*action)();
    } buttons[] = {{createButton_, "Button12", "Create folder", &FavoritesPage::createFolder},
                   {deleteButton_, "Button13", "Delete", &FavoritesPage::deleteItem},
                   {renameButton_, "Button16", "Rename", &FavoritesPage::renameItem}};
    for (TreeButton& b : buttons) {
        named(b.button, b.name);
        compactButton(b.button);
        b.button.set_label(b.caption);
        b.button.signal_clicked().connect(sigc::mem_fun(*this, b.action));
        treeButtons_.pack_start(b.button, false, false);
    }
    treeRow_.pack_start(treeButtons_, false, false);
    pack_start(treeRow_, true, true);

    named(importGroup_, "GroupBox3");
    importGroup_.set_label("Import favorites from Zeredezu Explorer");
    named(importLabel_, "Label16");
    importLabel_.set_text("Enjoy your IE favorites now in Zeredezu Tetrapane!");
    importLabel_.set_xalign(0);
    named(importButton_, "Button10");
    compactButton(importButton_);
    importButton_.set_valign(Gtk::ALIGN_CENTER);
    importLabel_.set_line_wrap(true);
    importLabel_.set_max_width_chars(40);
    importButton_.set_label("Import now!");
    importRow_.set_border_width(6);
    importRow_.pack_start(pagePicture("Image4", "config-import", "Import picture"), false, false);
    importRow_.pack_start(importLabel_, true, true);
    importRow_.pack_start(importButton_, false, false);
    importGroup_.add(importRow_);
    pack_start(importGroup_, false, false);

    addButton_.signal_clicked().connect(sigc::mem_fun(*this, &FavoritesPage::addFavorite));
    importButton_.signal_clicked().connect(sigc::mem_fun(*this, &FavoritesPage::importFavorites));
    // resetTarget leaves no node selected. The label then shows only its caption until the next
    // selection change rewrites it through showTarget.
    resetTarget();
    targetLabel_.set_text("Create in:");
}

void FavoritesPage::keepLevelIndent() {
    // The tree steps a level in by its expander (the style's expander size
    // and half its horizontal separator) and the level indentation; the
    // indentation makes up the rest.
    int expander = 0, separator = 0;
    gtk_widget_style_get(GTK_WIDGET(tree_.gobj()), "expander-size", &expander,
                         "horizontal-separator", &separator, nullptr);
    // std::max clamps the result, so an expander wider than 19 pixels gives 0 rather than a
    // negative indentation.
    const int indentation = std::max(0, kLevelIndent - (expander + separator / 2));
    // Compared first, so an unchanged value causes no set call.
    if (tree_.get_level_indentation() != indentation) tree_.set_level_indentation(indentation);
}

void FavoritesPage::setFavoriteFields(const std::string& title, const std::string& address) {
    title_.set_text(title);
    address_.set_text(address);
}

// True while a text entry is open over a node's label.
bool FavoritesPage::editing() const { return textCell_.property_editing().get_value(); }

// Empty when the page is not inside a window. importFavorites passes it to the copy as its parent.
Gtk::Window* FavoritesPage::dialog() { return dynamic_cast<Gtk::Window*>(get_toplevel()); }

// --- the tree -------------------------------------------------------------

void FavoritesPage::reloadTree() {
    // The tree is rebuilt from the root, so every folder comes back collapsed and any selection is
    // lost.
    store_->clear();
    fillLevel({});
}

void FavoritesPage::resetTarget() {
    tree_.get_selection()->unselect_all();
    showTarget();
}

NodeTarget FavoritesPage::targetOf(const Gtk::TreeModel::iterator& node) const {
    // An empty iterator stands for the root.
    if (!node) return {root(), "favoritos TX"};
    return nodeTarget(programFolder_, relativePath(node),
                      (*node)[columns_.folder] ? NodeKind::Folder : NodeKind::Favorite);
}

// selectedNode ignores placeholders, so a selected placeholder resolves to the root.
std::string FavoritesPage::currentItemPath() { return targetOf(selectedNode()).currentItemPath; }

std::string FavoritesPage::targetFolder() { return targetOf(selectedNode()).targetFolder; }

void FavoritesPage::showTarget() {
    // The root reads as a folder, with its separator, as at every showing.
    const std::string target = targetFolder();
    // The path is made valid UTF-8 for display, because names on disk may hold any bytes.
    targetLabel_.set_text("Crear en: " +
                          makeValidUtf8(target == "favoritos TX" ? target + "/" : target));
}

Gtk::TreeModel::iterator FavoritesPage::appendNode(const Gtk::TreeModel::iterator& parent,
                                                   const std::string& name, bool folder) {
    // An empty parent appends at the top level.
    Gtk::TreeModel::iterator node = parent ? store_->append(parent->children()) : store_->append();
    (*node)[columns_.name] = name;
    (*node)[columns_.text] = makeValidUtf8(name);
    (*node)[columns_.folder] = folder;
    (*node)[columns_.placeholder] = false;
    // A folder gets one placeholder child, which onTestExpand replaces with the folder's real
    // contents.
    if (folder) {
        // Every folder shows an expand button until it is read.
        Gtk::TreeModel::iterator dummy = store_->append(node->children());
        (*dummy)[columns_.placeholder] = true;
    }
    return node;
}

// begin() is fetched again after each erase, so no iterator is used after its row is gone.
void FavoritesPage::removeChildren(const Gtk::TreeModel::iterator& parent) {
    while (!parent->children().empty()) store_->erase(parent->children().begin());
}

void FavoritesPage::fillLevel(const Gtk::TreeModel::iterator& parent) {
    // Folders are appended before favorites, each group in the order the listing gives.
    const FolderListing listing = listFavoritesFolder(nodePath(parent));
    for (const std::string& name : listing.folders) appendNode(parent, name, true);
    for (const std::string& name : listing.favorites) appendNode(parent, name, false);
}

// The folder is read again on every expansion, so outside changes show up.
bool FavoritesPage::onTestExpand(const Gtk::TreeModel::iterator& node,
                                 const Gtk::TreeModel::Path&) {
    // Nothing is cached: every expansion reads the folder anew.
    removeChildren(node);
    fillLevel(node);
    return false;
}

void FavoritesPage::onCollapsed(const Gtk::TreeModel::iterator& node, const Gtk::TreeModel::Path&) {
    removeChildren(node);
    // One placeholder is put back, so the expander stays and the next expansion reads the disk
    // again.
    Gtk::TreeModel::iterator dummy = store_->append(node->children());
    (*dummy)[columns_.placeholder] = true;
}

// Builds the path from the raw name bytes by prefixing each ancestor's name: node "b" under "a"
// gives "a/b".
std::string FavoritesPage::relativePath(const Gtk::TreeModel::iterator& node) const {
    std::string rel = (*node)[columns_.name];
    for (Gtk::TreeModel::iterator up = node->parent(); up; up = up->parent())
        rel = std::string((*up)[columns_.name]) + "/" + rel;
    return rel;
}

std::string FavoritesPage::nodePath(const Gtk::TreeModel::iterator& node) const {
    // For a favorite, the path lacks the ".url" extension; onEdited adds it back.
    return node ? root() + "/" + relativePath(node) : root();
}

Gtk::TreeModel::iterator FavoritesPage::selectedNode() {
    Gtk::TreeModel::iterator node = tree_.get_selection()->get_selected();
    // A placeholder row counts as no selection.
    if (node && (*node)[columns_.placeholder]) return {};
    return node;
}

void FavoritesPage::onSelectionChanged() {
    // Every change of the selection, the user's or the page's own, moves
    // the target: the buttons act on what is shown selected.
    showTarget();
}

void FavoritesPage::selectNode(const Gtk::TreeModel::iterator& node) {
    const Gtk::TreeModel::Path path = store_->get_path(node);
    // A top-level path has no parent row to open, so only deeper nodes expand their ancestors
    // first.
    if (path.size() > 1) {
        Gtk::TreeModel::Path up = path;
        up.up();
        tree_.expand_to_path(up);
    }
    // Selecting the node fires onSelectionChanged, which moves the target label to it.
    tree_.get_selection()->select(node);
    tree_.scroll_to_row(path);
}

void FavoritesPage::startEditing(const Gtk::TreeModel::iterator& node) {
    tree_.grab_focus();
    // With start_editing set, set_cursor opens an entry over the label. Grabbing focus first gives
    // that entry the keyboard.
    tree_.set_cursor(store_->get_path(node), column_, textCell_, true);
}

Gtk::TreeModel::iterator FavoritesPage::folderNodeFor(const Gtk::TreeModel::iterator& node) const {
    if (!node) return {};
    // A favorite at the top level has no parent, so this returns empty, which stands for the root.
    return (*node)[columns_.folder] ? node : node->parent();
}

Gtk::TreeModel::iterator FavoritesPage::addNodeUnder(const Gtk::TreeModel::iterator& parent,
                                                     const std::string& name, bool isFolder) {
    // Expanding reads the folder, which then lists the new item already.
    if (parent) tree_.expand_row(store_->get_path(parent), false);
    // The level is fetched after the expansion, because the expansion replaces the parent's
    // children.
    const Gtk::TreeNodeChildren level = parent ? parent->children() : store_->children();
    // A match needs a real row of the same kind with the same raw name. A node is appended only
    // when none is found, as at the top level, which no expansion rereads.
    for (Gtk::TreeModel::iterator it = level.begin(); it != level.end(); ++it)
        if (!(*it)[columns_.placeholder] && (*it)[columns_.folder] == isFolder &&
            std::string((*it)[columns_.name]) == name) {
            selectNode(it);
            return it;
        }
    Gtk::TreeModel::iterator node = appendNode(parent, name, isFolder);
    selectNode(node);
    return node;
}

// --- label edits ------------------------------------------------------------

void FavoritesPage::onEdited(const Glib::ustring& pathText, const Glib::ustring& newText) {
    Gtk::TreeModel::iterator node = store_->get_iter(pathText);
    // An edit that ends on a placeholder, or on a row that is gone, changes nothing.
    if (!node || (*node)[columns_.placeholder]) return;
    const std::string shown = Glib::ustring((*node)[columns_.text]);
    const std::string name = newText;
    // The typed text is compared with the shown label. An edit that changes nothing renames
    // nothing.
    if (name == shown) return;
    // A name that would leave the folder (or the root) is refused, and the
    // node keeps its label.
    if (!isAcceptableItemName(name)) return;
    // Renaming favorite "a/News" to "Daily" moves root/a/News.url to root/a/Daily.url. A folder is
    // moved without an extension.
    const std::string oldPath = nodePath(node);
    const std::string folder = parentOf(oldPath);
    std::string from, to;
    // A favorite's file is tried first, so a folder named like a favorite's base name is found
    // only when no such ".url" file exists.
    if (isFile(oldPath + ".url")) {
        from = oldPath + ".url";
        to = folder + "/" + name + ".url";
    } else if (isFolder(oldPath)) {
        from = oldPath;
        to = folder + "/" + name;
    } else {
        // If neither a file nor a folder exists, the label reverts.
        return;
    }
    // Renaming never replaces another item: the system's rename would
    // silently overwrite a favorite of that name.
    if (!isInsideRoot(root(), to) || exists(to)) return;
    // If the rename fails, the node keeps its old name and label.
    if (std::rename(from.c_str(), to.c_str()) != 0) return;
    (*node)[columns_.name] = name;
    (*node)[columns_.text] = name;
    // The shown target may run through the renamed item, so it is rebuilt.
    showTarget();
}

// --- the buttons ------------------------------------------------------------

void FavoritesPage::addFavorite() {
    // Both fields are checked after trimming, so a title or address of blanks alone is refused.
    if (trimBlanks(title_.get_text().raw()).empty() ||
        trimBlanks(address_.get_text().raw()).empty()) {
        tell("Please, write a title an a web address to add a favorite.");
        return;
    }
    const Gtk::TreeModel::iterator parent = folderNodeFor(selectedNode());
    const std::string folder = nodePath(parent);
    const std::string name = favoriteBaseName(title_.get_text().raw());
    const std::string file = folder + "/" + name + ".url";
    // If the write fails, the path is reported and no node is added. The fields keep their text.
    if (!writeFileAtomically(file, shortcutFileText(address_.get_text().raw()))) {
        tell("Cannot create file " + file);
        return;
    }
    // The fields are cleared only after the file exists and its node is selected.
    addNodeUnder(parent, name, false);
    title_.set_text("");
    address_.set_text("");
}

void FavoritesPage::createFolder() {
    // Ends a label edit in progress, keeping what was typed.
    if (editing()) column_.get_area()->stop_editing(false);
    // While this flag is set, the next renameItem call, whether run by the pending events below or
    // later, only clears it and opens no editor. The new folder gets its edit from the
    // startEditing call below.
    folderJustCreated_ = true;
    processMessages();
    // The folder is made under the node shown as selected, and its node
    // goes there too, so the tree and the disk never part.
    const Gtk::TreeModel::iterator parent = folderNodeFor(selectedNode());
    const std::string folder = nodePath(parent);
    const std::string name = newFolderName(folder);
    // If mkdir fails, including when the name already exists, nothing changes and no message is
    // shown.
    if (::mkdir((folder + "/" + name).c_str(), 0777) != 0) return;
    // The new folder's label opens for editing, and finishing the edit renames it through
    // onEdited.
    startEditing(addNodeUnder(parent, name, true));
}

void FavoritesPage::renameItem() {
    if (editing()) column_.get_area()->stop_editing(false);
    // A rename right after a folder was created opens no second editor.
    if (!folderJustCreated_) {
        if (Gtk::TreeModel::iterator node = selectedNode())
            startEditing(node);
        else
            tell(kSelectFirst);
    }
    folderJustCreated_ = false;
}

void FavoritesPage::deleteItem() {
    // A label edit in progress ends first, so the item deleted is the one
    // the tree shows under its final name.
    if (editing()) column_.get_area()->stop_editing(false);
    Gtk::TreeModel::iterator node = selectedNode();
    if (!node) {
        tell(kSelectFirst);
        return;
    }
    const std::string item = targetOf(node).currentItemPath;
    // The root itself is never deleted, whatever a name in the tree says.
    if (!isInsideRoot(root(), item) ||
        fs::path(item).lexically_normal() == fs::path(root()).lexically_normal()) {
        tell(kSelectFirst);
        return;
    }
    // The node's kind decides the method. A favorite is removed outright, while a folder needs
    // confirmation and goes to moveToTrash.
    const bool folderNode = (*node)[columns_.folder];
    // An item that could not be deleted stays listed, and the user hears
    // why, so a failure never looks like a deletion.
    if (!folderNode && isFile(item)) {
        std::error_code ec;
        fs::remove(item, ec);
        if (!ec)
            store_->erase(node);
        else
            tell(ec.message() + " " + item);
    } else if (folderNode && isFolder(item)) {
        // Any answer other than Yes leaves the folder and its node untouched.
        if (dialogs().messageBox("The selected folder will be deleted and all favorites and "
                                 "folders included on it too.\n\xC2\xBF"
                                 "Do you really want to delete this folder?",
                                 "Confirmation", Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return;
        const ShellResult trashed = moveToTrash(item);
        if (trashed.ok)
            store_->erase(node);
        else
            tell(trashed.error + " " + item);
    } else {
        tell(
            "An error ocurred when try to delete the folder.\nClose de window and try to delete "
            "again.");
    }
}

void FavoritesPage::importFavorites() {
    if (dialogs().messageBox(
            "The Zeredezu Explorer favorites will be imported to Zeredezu Tetrapane.\nThe "
            "importation will not delete any favorite or any file from your PC, the importation "
            "acction is only a copy.\n\n\xC2\xBF"
            "Do you really want to import them now?",
            "Confirmation", Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return;
    const std::string source = host_.explorerFavoritesFolder();
    // The copy runs with a progress window parented to the dialog.
    const ShellResult result = copyFolderIntoWithProgress(source, root(), dialog());
    // The message is built before the reload, so it reports the copy's own outcome.
    const std::string message = result.ok
                                    ? "Zeredezu Eplorer favorites has been imported succesfully."
                                    : result.error + " " + source + "->" + root() + "/";
    // Whatever part was copied is listed, after a failure too.
    host_.rebuildFavoritesMenu();
    // Pending events run before the tree is rebuilt and collapsed from the root.
    processMessages();
    reloadTree();
    tell(message);
}

}  // namespace tp
