/*
 * Replaces Tab and Shift+Tab moves inside the box: it collects the focusable widgets that can be
 * reached, sorts them by their x offset in the box and moves focus one step from the widget
 * holding focus. Other directions are left to Gtk::Box.
 */
#include "platform/ScreenOrderBox.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tp {

namespace {

void collectFocusable(Gtk::Widget& widget, std::vector<Gtk::Widget*>& out) {
    // Hidden or insensitive widgets are skipped along with everything under them; a focusable
    // widget ends the descent, so its own children are not visited.
    if (!widget.get_visible() || !widget.get_child_visible() || !widget.is_sensitive()) return;
    if (widget.get_can_focus()) {
        out.push_back(&widget);
        return;
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children()) collectFocusable(*child, out);
}

}  // namespace

bool ScreenOrderBox::on_focus(Gtk::DirectionType direction) {
    const bool forward = direction == Gtk::DIR_TAB_FORWARD;
    if (!forward && direction != Gtk::DIR_TAB_BACKWARD) return Gtk::Box::on_focus(direction);

    std::vector<Gtk::Widget*> order;
    for (Gtk::Widget* child : get_children()) collectFocusable(*child, order);
    std::vector<std::pair<int, Gtk::Widget*>> placed;
    for (Gtk::Widget* w : order) {
        int x = 0, y = 0;
        // Widgets that cannot be placed relative to the box are left out of the order.
        if (w->translate_coordinates(*this, 0, 0, x, y)) placed.emplace_back(x, w);
    }
    // Stable, so widgets at the same x keep the order in which the tree walk found them.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    int current = -1;
    // The last entry that holds the focus, or contains it, counts as current.
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (focus && (focus == placed[i].second || focus->is_ancestor(*placed[i].second)))
            current = static_cast<int>(i);
    const int count = static_cast<int>(placed.size());
    const int next = current < 0 ? (forward ? 0 : count - 1) : current + (forward ? 1 : -1);
    // Stepping past either end returns false so that focus leaves the box; for example, with 3
    // widgets and focus on index 2, Tab gives 3, which is not below 3.
    if (next < 0 || next >= count) return false;
    placed[next].second->grab_focus();
    return true;
}

}  // namespace tp
