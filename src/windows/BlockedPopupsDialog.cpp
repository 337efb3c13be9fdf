/*
 * Builds the blocked-popups window and keeps its list model in step with the attached blocker's
 * lines. Showing the window and each of the three buttons end in refresh(), which compares the
 * blocker's clearing count and line count with what the rows last showed, then either rebuilds the
 * rows or appends only the new lines. Navigate to URL turns the selected line into an address and
 * opens it in a new DetachedWindow that the dialog owns.
 */
#include "windows/BlockedPopupsDialog.h"

#include "platform/Dialogs.h"
#include "platform/WindowFront.h"
#include "windows/PopupBlocker.h"

namespace tp {

BlockedPopupsDialog::BlockedPopupsDialog() {
    set_name("PopupsBloqueados");
    set_title("-Zeredezu Tetrapane-  Blocked Popups");
    set_default_size(704, 418);
    set_size_request(500, 300);
    set_position(Gtk::WIN_POS_CENTER);

    content_.set_border_width(0);
    content_.set_margin_start(16);
    content_.set_margin_end(16);
    content_.set_margin_top(8);
    content_.set_margin_bottom(12);
    content_.set_spacing(6);

    heading_.set_name("Label1");
    heading_.set_halign(Gtk::ALIGN_START);
    heading_.set_markup("<b>Popups windows blocked list</b>");
    total_.set_name("Label2");
    total_.set_text("URL list:");
    total_.set_halign(Gtk::ALIGN_START);

    columns_.add(lineColumn_);
    store_ = Gtk::ListStore::create(columns_);
    list_.set_name("ListBox1");
    list_.set_model(store_);
    list_.set_headers_visible(false);
    list_.set_fixed_height_mode(true);
    auto* column = Gtk::manage(new Gtk::TreeViewColumn("URL"));
    auto* cell = Gtk::manage(new Gtk::CellRendererText());
    cell->property_foreground() = "rgb(55,95,142)";
    column->pack_start(*cell, true);
    column->add_attribute(cell->property_text(), lineColumn_);
    // The fixed-height mode set above needs every column to use fixed sizing; rows are then not
    // measured one by one.
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    list_.append_column(*column);
    // With the header hidden, this name is what screen readers announce for the list.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(list_.gobj())))
        atk_object_set_name(a, "Blocked popups");
    scroller_.set_shadow_type(Gtk::SHADOW_IN);
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.add(list_);

    refreshButton_.set_name("Button1");
    refreshButton_.set_label("Refresh list");
    navigateButton_.set_name("Button3");
    navigateButton_.set_label("Navigate to URL");
    clearButton_.set_name("Button2");
    clearButton_.set_label("Clear list");
    // Each button gets the same 113 by 25 size, and none of them expands.
    for (Gtk::Button* b : {&refreshButton_, &navigateButton_, &clearButton_}) {
        b->set_size_request(113, 25);
        buttons_.pack_start(*b, false, false);
    }
    buttons_.set_layout(Gtk::BUTTONBOX_START);
    buttons_.set_spacing(7);
    refreshButton_.signal_clicked().connect([this] { refresh(); });
    navigateButton_.signal_clicked().connect([this] { navigateToSelected(); });
    clearButton_.signal_clicked().connect([this] { clearList(); });

    content_.pack_start(heading_, false, false);
    content_.pack_start(total_, false, false);
    content_.pack_start(scroller_, true, true);
    content_.pack_start(buttons_, false, false);
    add(content_);
    content_.show_all();
}

BlockedPopupsDialog::~BlockedPopupsDialog() = default;

// The source is only stored here: the rows catch up at the next refresh or show.
void BlockedPopupsDialog::attach(Source source) { source_ = std::move(source); }

void BlockedPopupsDialog::on_show() {
    Gtk::Window::on_show();
    // Lines blocked while the window was hidden appear as soon as it is shown again.
    refresh();
}

std::size_t BlockedPopupsDialog::rowCount() const { return store_->children().size(); }

void BlockedPopupsDialog::refresh() {
    // With no blocker attached, the list reads as empty, with clearing 0.
    static const std::vector<std::string> none;
    const std::vector<std::string>& lines = source_.blocker ? source_.blocker->lines() : none;
    const std::size_t clearing = source_.blocker ? source_.blocker->clearings() : 0;
    // Example: 5 rows shown, the same clearing, and 8 lines now: from is 5 and three rows are
    // appended. After a clearing, or with fewer lines than shown, every row is rebuilt from 0.
    const bool rebuild = clearing != shownClearing_ || lines.size() < shown_;
    const std::size_t from = rebuild ? 0 : shown_;
    // Without a rebuild, lines.size() is at least shown_, so the subtraction cannot wrap.
    if (rebuild || lines.size() - from > 1) {
        // Many rows at once: fill the model while no view watches it.
        list_.unset_model();
        if (rebuild) store_->clear();
        for (std::size_t i = from; i < lines.size(); ++i)
            (*store_->append())[lineColumn_] = lines[i];
        list_.set_model(store_);
    } else if (lines.size() > from) {
        (*store_->append())[lineColumn_] = lines[from];
    }
    shown_ = lines.size();
    shownClearing_ = clearing;
    total_.set_text("Total popups windows blocked" + std::string(": ") +
                    std::to_string(lines.size()));
}

void BlockedPopupsDialog::clearList() {
    // The clear callback runs first, so refresh sees the new clearing count and rebuilds.
    if (source_.clear) source_.clear();
    refresh();
}

void BlockedPopupsDialog::navigateToSelected() {
    Gtk::TreeIter selected = list_.get_selection()->get_selected();
    if (!selected) {
        dialogs().messageBox("Please, select an URL from the list.", kApplicationTitle, Buttons::Ok,
                             Icon::None);
        return;
    }
    // Until attach supplies the host, the factory and the history, a selection opens nothing, and
    // no message is shown.
    if (!source_.windows || !source_.browsers || !source_.history) return;
    const std::string line = Glib::ustring((*selected)[lineColumn_]).raw();
    const std::string address = addressOfBlockedLine(line);
    // Taken before the window opens: the user's click is what it answers.
    const std::uint32_t time = userActionTime();

    windows_.push_back(
        std::make_unique<DetachedWindow>(*source_.windows, *source_.browsers, *source_.history));
    DetachedWindow& window = *windows_.back();
    // It gets no button on the main window's taskbar, so it stays on the
    // desktop's own: moved behind the main window it can still be reached.
    window.set_skip_taskbar_hint(false);
    window.ensureBrowser();
    if (Pane* pane = window.pane()) pane->addressBox().setText(address);
    window.show();
    // Navigation starts only after show, and present uses the click's time so the window can come
    // to the front.
    if (Pane* pane = window.pane()) pane->goToTypedAddress();
    window.present(time);
}

DetachedWindow* BlockedPopupsDialog::lastWindow() {
    // Only the newest window counts: once it is closed, older windows that are still open are not
    // returned.
    if (windows_.empty() || windows_.back()->isClosed()) return nullptr;
    return windows_.back().get();
}

}  // namespace tp
