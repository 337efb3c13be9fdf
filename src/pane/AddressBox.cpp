#include "pane/AddressBox.h"

#include <algorithm>

namespace tp {

namespace {
constexpr int kVisibleRows = 12;
}

AddressBox::AddressBox(const std::string& name, HistoryModel& model)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), model_(model) {
    set_name(name);
    get_style_context()->add_class("tp-address");
    get_style_context()->add_class("linked");
    entry_.set_name(name + "Edit");
    entry_.set_hexpand(true);
    entry_.set_width_chars(4);
    arrow_.set_image_from_icon_name("pan-down-symbolic", Gtk::ICON_SIZE_BUTTON);
    arrow_.set_can_focus(false);
    arrow_.set_focus_on_click(false);
    pack_start(entry_, true, true);
    pack_start(arrow_, false, false);
    entry_.show();
    arrow_.show();

    arrow_.signal_clicked().connect([this] {
        entry_.grab_focus();
        isListOpen() ? closeList() : openList();
    });
    entry_.signal_key_press_event().connect(sigc::mem_fun(*this, &AddressBox::onKeyPress), false);
    entry_.signal_changed().connect(sigc::mem_fun(*this, &AddressBox::onTextChanged));
    connections_.push_back(entry_.signal_focus_out_event().connect([this](GdkEventFocus*) {
        closeList();
        return false;
    }));
    connections_.push_back(signal_unmap().connect([this] { closeList(); }));
}

AddressBox::~AddressBox() {
    // The toolkit unmaps the box after this destructor has run; nothing may
    // reach the list then.
    for (auto& c : connections_) c.disconnect();
    popup_.reset();
}

void AddressBox::setText(const std::string& text) {
    settingText_ = true;
    entry_.set_text(text);
    settingText_ = false;
}

void AddressBox::buildPopup() {
    popup_ = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
    popup_->set_type_hint(Gdk::WINDOW_TYPE_HINT_COMBO);
    popup_->set_name(get_name() + "List");
    auto* frame = Gtk::manage(new Gtk::Frame());
    frame->set_shadow_type(Gtk::SHADOW_OUT);
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
    rows_ = Gtk::ListStore::create(rowColumns_);
    view_ = Gtk::manage(new Gtk::TreeView());
    view_->get_style_context()->add_class("tp-address-list");
    view_->set_headers_visible(false);
    view_->set_enable_search(false);
    view_->set_can_focus(false);
    view_->set_hexpand(true);
    auto* column = Gtk::manage(new Gtk::TreeViewColumn());
    auto* cell = Gtk::manage(new Gtk::CellRendererText());
    cell->property_ellipsize() = Pango::ELLIPSIZE_END;
    column->pack_start(*cell, true);
    column->add_attribute(*cell, "text", rowColumns_.text);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    view_->append_column(*column);
    view_->set_fixed_height_mode(true);
    view_->set_model(rows_);
    view_->set_activate_on_single_click(true);
    view_->signal_row_activated().connect(
        [this](const Gtk::TreePath& path, Gtk::TreeViewColumn*) { pick(top_ + path[0]); });
    view_->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    view_->signal_scroll_event().connect(sigc::mem_fun(*this, &AddressBox::onListScroll), false);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(view_->gobj())))
        atk_object_set_name(a, "Typed addresses");
    // The scroll bar stands for the whole history; the view only ever holds
    // the rows on show.
    position_ = Gtk::Adjustment::create(0, 0, 1, 1, 1, 1);
    position_->signal_value_changed().connect([this] {
        if (!scrolling_) showRowsFrom(static_cast<int>(position_->get_value()));
    });
    scrollbar_ = Gtk::manage(new Gtk::Scrollbar(position_, Gtk::ORIENTATION_VERTICAL));
    scrollbar_->set_can_focus(false);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(scrollbar_->gobj())))
        atk_object_set_name(a, "Typed addresses position");
    row->pack_start(*view_, true, true);
    row->pack_start(*scrollbar_, false, false);
    frame->add(*row);
    popup_->add(*frame);
    frame->show_all();
    connections_.push_back(
        model_.signalChanged().connect(sigc::mem_fun(*this, &AddressBox::onHistoryChanged)));

    // The list follows the window; moving or leaving it closes the list.
    if (auto* top = dynamic_cast<Gtk::Window*>(get_toplevel())) {
        popup_->set_transient_for(*top);
        connections_.push_back(top->signal_configure_event().connect(
            [this](GdkEventConfigure*) {
                closeList();
                return false;
            },
            false));
    }
}

std::string AddressBox::rowText(int row) const {
    const auto entries = model_.entries();
    const auto index = static_cast<std::size_t>(row);
    return index < entries.size() ? std::string(entries[index])
                                  : suggestions_[index - entries.size()];
}

void AddressBox::setSuggestions(std::vector<std::string> suggestions) {
    suggestions_ = std::move(suggestions);
    if (!view_) return;
    if (selected_ >= count()) selected_ = -1;
    showRowsFrom(top_);
    if (isListOpen()) positionPopup();
}

int AddressBox::visibleRows() const { return std::min(count(), kVisibleRows); }

void AddressBox::showRowsFrom(int top) {
    if (!view_) return;
    const int rows = visibleRows();
    top_ = std::clamp(top, 0, std::max(0, count() - rows));
    // As many rows as are on show, each holding its entry.
    auto children = rows_->children();
    while (static_cast<int>(children.size()) > rows) rows_->erase(--children.end());
    while (static_cast<int>(children.size()) < rows) rows_->append();
    int r = 0;
    for (auto it = children.begin(); it != children.end(); ++it)
        (*it)[rowColumns_.text] = rowText(top_ + r++);
    auto selection = view_->get_selection();
    if (selected_ >= top_ && selected_ < top_ + rows) {
        Gtk::TreePath path;
        path.push_back(selected_ - top_);
        selection->select(path);
    } else {
        selection->unselect_all();
    }
    // The scroll bar follows without showing the rows again.
    scrolling_ = true;
    position_->configure(top_, 0, std::max(count(), 1), 1, std::max(rows - 1, 1),
                         std::max(rows, 1));
    scrolling_ = false;
    scrollbar_->set_visible(count() > rows);
}

bool AddressBox::onListScroll(GdkEventScroll* event) {
    int rows = 0;
    if (event->direction == GDK_SCROLL_UP)
        rows = -3;
    else if (event->direction == GDK_SCROLL_DOWN)
        rows = 3;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        rows = static_cast<int>(event->delta_y * 3);
    if (rows != 0) showRowsFrom(top_ + rows);
    return true;
}

void AddressBox::onHistoryChanged() {
    // Another box (or a detached window) added to the shared history, or it
    // was deleted: the rows on show and the highlight follow.
    if (!view_) return;
    if (selected_ >= count()) selected_ = -1;
    if (count() == 0) closeList();
    showRowsFrom(top_);
    if (isListOpen()) positionPopup();
}

void AddressBox::positionPopup() {
    // Just below the box, as wide as the box, on the screen.
    Gtk::Widget* top = get_toplevel();
    int originX = 0, originY = 0, boxX = 0, boxY = 0;
    if (auto w = top->get_window()) w->get_origin(originX, originY);
    translate_coordinates(*top, 0, 0, boxX, boxY);
    const int rows = std::max(visibleRows(), 1);
    // A row's real height is known once the view is on the screen; until
    // then the cell's own height is close.
    int rowHeight = 0;
    if (auto* column = view_->get_column(0)) {
        if (view_->get_realized() && !rows_->children().empty()) {
            Gdk::Rectangle area;
            view_->get_background_area(Gtk::TreePath("0"), *column, area);
            rowHeight = area.get_height();
        } else {
            int cx = 0, cy = 0, cw = 0, ch = 0;
            column->cell_get_size(Gdk::Rectangle(), cx, cy, cw, ch);
            rowHeight = ch;
        }
    }
    if (rowHeight <= 0) rowHeight = 20;
    const int frame = 2;  // the list's one-pixel border, top and bottom
    popup_->resize(std::max(get_allocated_width(), 60), rows * rowHeight + frame);
    popup_->move(originX + boxX, originY + boxY + get_allocated_height());
}

void AddressBox::openList() {
    // An empty list would drop down as a bare strip with nothing to pick.
    if (isListOpen() || count() == 0) return;
    if (!popup_) buildPopup();
    showRowsFrom(top_);
    positionPopup();
    popup_->show();
    positionPopup();
    // Show where the typed text would fall in the list.
    onTextChanged();
}

void AddressBox::closeList() {
    if (popup_ && popup_->get_visible()) popup_->hide();
}

int AddressBox::selectedIndex() const { return view_ ? selected_ : -1; }

void AddressBox::select(int index, bool showInField) {
    if (!view_) return;
    if (index < 0 || index >= count()) {
        selected_ = -1;
        showRowsFrom(top_);
        return;
    }
    selected_ = index;
    // Scrolled just far enough to show it.
    const int rows = visibleRows();
    int top = top_;
    if (index < top)
        top = index;
    else if (index >= top + rows)
        top = index - rows + 1;
    showRowsFrom(top);
    if (showInField) {
        setText(rowText(index));
        entry_.set_position(-1);
    }
}

void AddressBox::moveSelection(int delta) {
    openList();
    const int total = count();
    if (total == 0) return;
    const int current = selectedIndex();
    const int next =
        current < 0 ? (delta > 0 ? 0 : total - 1) : std::clamp(current + delta, 0, total - 1);
    select(next, true);
}

void AddressBox::pick(int index) {
    if (index < 0 || index >= count()) return;
    // The list closes first; only a choice made with the list closed loads
    // the page.
    closeList();
    const std::string chosen = rowText(index);
    setText(chosen);
    if (onPick) onPick(chosen);
}

bool AddressBox::onKeyPress(GdkEventKey* event) {
    if (!listOpensOnTyping_ && !isListOpen()) {
        // Only Alt+Down drops the list. The other list keys do nothing then
        // (the field keeps the focus, as a combo box's does); the rest are
        // the field's.
        switch (event->keyval) {
            case GDK_KEY_Down:
            case GDK_KEY_KP_Down:
                if (event->state & GDK_MOD1_MASK) openList();
                return true;
            case GDK_KEY_Up:
            case GDK_KEY_KP_Up:
            case GDK_KEY_Page_Down:
            case GDK_KEY_Page_Up:
                return true;
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
            case GDK_KEY_Escape:
                break;
            default:
                return false;
        }
    }
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            closeList();
            if (onEnter) onEnter();
            return true;
        case GDK_KEY_Escape:
            closeList();
            if (onEscape) onEscape();
            return true;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            moveSelection(1);
            return true;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            moveSelection(-1);
            return true;
        case GDK_KEY_Page_Down:
            moveSelection(kVisibleRows - 1);
            return true;
        case GDK_KEY_Page_Up:
            moveSelection(-(kVisibleRows - 1));
            return true;
        default:
            // Every other key opens the list and then reaches the field.
            if (listOpensOnTyping_) openList();
            return false;
    }
}

void AddressBox::onTextChanged() {
    if (settingText_ || !isListOpen()) return;
    const std::string text = entry_.get_text();
    const std::size_t at =
        text.empty() ? model_.entries().size() : model_.history().firstWithPrefix(text);
    select(at < model_.entries().size() ? static_cast<int>(at) : -1, false);
}

}  // namespace tp
