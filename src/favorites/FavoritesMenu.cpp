/*
 * Builds the popup menu of favorites: an add item, a separator and two top items, each filled by
 * walking one favorites folder with a Builder visitor. After each item the builder runs pending
 * events, so the window keeps answering during long walks. Those events may call rebuild again,
 * which only records the new folders and sets restart_, or may destroy the menu, which the
 * destructor reports through a bool living in rebuild's frame. paths_ grows with every folder and
 * favorite item, and its index is the number passed to onOpen.
 */
#include "favorites/FavoritesMenu.h"

#include "favorites/FavoritePictures.h"
#include "favorites/FavoritesStore.h"
#include "platform/EventLoop.h"

namespace tp {

namespace {

constexpr int kPictureSize = 16;
constexpr int kPictureGap = 6;

// A menu item with a small picture before its text. The picture is painted
// by the item itself rather than held in a child widget: with ten thousand
// favorites, every widget fewer per item shortens the rebuild noticeably,
// and the label stays the item's only child, its text for screen readers.
class PictureMenuItem : public Gtk::MenuItem {
  public:
    PictureMenuItem(const std::string& caption, Glib::RefPtr<Gdk::Pixbuf> picture)
        : picture_(std::move(picture)) {
        set_label(caption);
        // Reserves 22 pixels (16 + 6) before the label for the picture painted in on_draw.
        get_child()->set_margin_start(kPictureSize + kPictureGap);
    }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The item's own look is drawn first so the picture lands on top of it.
        const bool handled = Gtk::MenuItem::on_draw(cr);
        if (const Gtk::Widget* label = get_child()) {
            const Gtk::Allocation own = get_allocation(), text = label->get_allocation();
            const int x = text.get_x() - own.get_x() - kPictureSize - kPictureGap;
            // Centres the picture vertically: an item 26 pixels high gives y = (26 - 16) / 2 = 5.
            const int y = (own.get_height() - kPictureSize) / 2;
            Gdk::Cairo::set_source_pixbuf(cr, picture_, x, y);
            cr->paint();
        }
        return handled;
    }

  private:
    Glib::RefPtr<Gdk::Pixbuf> picture_;
};

Gtk::MenuItem* makeItem(const std::string& caption, const Glib::RefPtr<Gdk::Pixbuf>& picture) {
    // Items without a picture (the add item and the two top items) stay plain menu items.
    Gtk::MenuItem* item = picture ? Gtk::manage(new PictureMenuItem(caption, picture))
                                  : Gtk::manage(new Gtk::MenuItem(caption));
    item->show_all();
    return item;
}

}  // namespace

// Turns a walk of one folder into items under one top-level item. Every step
// runs pending events afterwards; an event may destroy the menu or ask for a
// new rebuild, after which nothing here touches the menu again.
class FavoritesMenu::Builder : public FavoritesVisitor {
  public:
    // The bottom level is the top item, whose submenu is made only when the folder's first entry
    // arrives, so an empty folder stays a plain item.
    Builder(FavoritesMenu& owner, Gtk::MenuItem& top, const bool& alive)
        : owner_(owner), alive_(alive) {
        levels_.push_back({&top, nullptr});
    }

    void enterFolder(std::string_view name, const std::string& path) override {
        if (stopped()) return;
        Gtk::MenuItem* item =
            makeItem(folderCaption(name), favoritePicture(FavoritePicture::Folder));
        owner_.paths_.push_back(path);
        append(*item);
        levels_.push_back({item, nullptr});
        pump();
    }

    void leaveFolder() override {
        // The bottom level is never popped, and popping also happens after a stop so that levels
        // stay paired with folders.
        if (levels_.size() > 1) levels_.pop_back();
        if (!stopped()) pump();
    }

    void favorite(std::string_view name, const std::string& path) override {
        if (stopped()) return;
        Gtk::MenuItem* item =
            makeItem(favoriteCaption(name), favoritePicture(FavoritePicture::Favorite));
        // The item's number is the index its path is about to take in paths_.
        const std::size_t number = owner_.paths_.size();
        owner_.paths_.push_back(path);
        FavoritesMenu* owner = &owner_;
        // The handler keeps the owner and number, not the builder, which is gone once the walk
        // ends.
        item->signal_activate().connect([owner, number] {
            if (owner->onOpen) owner->onOpen(number);
        });
        append(*item);
        pump();
    }

    bool keepGoing() override {
        if (stopped()) return false;
        pump();
        return !stopped();
    }

    // alive_ refers to the bool in rebuild's frame, set false by the destructor.
    bool stopped() const { return !alive_ || owner_.restart_; }

  private:
    void pump() { processMessages(); }

    struct Level {
        Gtk::MenuItem* item;
        Gtk::Menu* submenu;  // made with the folder's first entry
    };

    void append(Gtk::MenuItem& item) {
        Level& level = levels_.back();
        if (!level.submenu) {
            level.submenu = Gtk::manage(new Gtk::Menu);
            level.item->set_submenu(*level.submenu);
        }
        level.submenu->append(item);
    }

    FavoritesMenu& owner_;
    const bool& alive_;
    std::vector<Level> levels_;
};

FavoritesMenu::FavoritesMenu() { menu_.set_name("PopupMenuFav"); }

FavoritesMenu::~FavoritesMenu() {
    // Only set while a rebuild runs; tells it that the object is gone.
    if (alive_) *alive_ = false;
}

void FavoritesMenu::rebuild(const std::string& ownFolder, const std::string& otherFolder) {
    // A nested call from an event only records the folders; the outer loop builds them after the
    // current item.
    if (rebuilding_) {
        nextOwn_ = ownFolder;
        nextOther_ = otherFolder;
        restart_ = true;
        return;
    }
    bool alive = true;
    alive_ = &alive;
    rebuilding_ = true;
    std::string own = ownFolder, other = otherFolder;
    for (;;) {
        restart_ = false;
        try {
            build(own, other);
        } catch (...) {
            // If the menu was destroyed meanwhile, its members must not be touched.
            if (alive) {
                rebuilding_ = false;
                alive_ = nullptr;
            }
            throw;
        }
        // Returning here touches no member, because the object no longer exists.
        if (!alive) return;  // the menu went while events ran
        if (!restart_) break;
        own = nextOwn_;
        other = nextOther_;
    }
    rebuilding_ = false;
    alive_ = nullptr;
}

void FavoritesMenu::clear() {
    // Clearing paths_ restarts item numbers at 0.
    paths_.clear();
    for (Gtk::Widget* child : menu_.get_children()) menu_.remove(*child);
}

void FavoritesMenu::build(const std::string& ownFolder, const std::string& otherFolder) {
    const bool& alive = *alive_;
    clear();
    // Runs events once before adding anything, so a destruction or a newer rebuild seen here stops
    // this build early.
    processMessages();
    if (!alive || restart_) return;

    Gtk::MenuItem* add = makeItem(kAddCaption, {});
    add->signal_activate().connect([this] {
        if (onAdd) onAdd();
    });
    menu_.append(*add);
    auto* separator = Gtk::manage(new Gtk::SeparatorMenuItem);
    separator->show();
    menu_.append(*separator);

    const std::pair<const char*, const std::string*> trees[] = {{kOwnCaption, &ownFolder},
                                                                {kOtherCaption, &otherFolder}};
    for (const auto& [caption, folder] : trees) {
        Gtk::MenuItem* top = makeItem(caption, {});
        menu_.append(*top);
        Builder builder(*this, *top, alive);
        walkFavorites(*folder, builder);
        // A stopped walk leaves the menu part-built; rebuild either stops or starts over.
        if (builder.stopped()) return;
        processMessages();
        if (!alive || restart_) return;
    }
}

}  // namespace tp
