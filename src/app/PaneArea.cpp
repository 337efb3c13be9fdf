/*
 * An overlay that keeps a rectangle for each child added through addChild and changed through
 * place(). Its get-child-position handler hands that rectangle to the toolkit, so a child's own
 * size never moves it. on_size_allocate reports a real size change through onResize before the
 * base class positions the children, so the caller can place them for the new size.
 */
#include "app/PaneArea.h"

namespace tp {

PaneArea::PaneArea() {
    set_name("Panel2");
    background_.get_style_context()->add_class("tp-panearea");
    add(background_);
    background_.show();
    // Connected with after=false so this handler runs ahead of the overlay's default one and its
    // stored rectangle is used.
    signal_get_child_position().connect(sigc::mem_fun(*this, &PaneArea::childPosition), false);
}

void PaneArea::addChild(Gtk::Widget& child) {
    add_overlay(child);
    rects_[&child] = Rect{};
}

void PaneArea::place(Gtk::Widget& child, const Rect& rect) {
    Rect& r = rects_[&child];
    // An unchanged rectangle skips queue_allocate, so repeated placing costs no new layout pass.
    if (r == rect) return;
    r = rect;
    queue_allocate();
}

Rect PaneArea::placed(Gtk::Widget& child) const {
    auto it = rects_.find(&child);
    return it == rects_.end() ? Rect{} : it->second;
}

void PaneArea::on_size_allocate(Gtk::Allocation& allocation) {
    // width_ and height_ start at -1, so the first allocation always calls onResize.
    if (allocation.get_width() != width_ || allocation.get_height() != height_) {
        width_ = allocation.get_width();
        height_ = allocation.get_height();
        if (onResize) onResize(width_, height_);
    }
    Gtk::Overlay::on_size_allocate(allocation);
}

bool PaneArea::childPosition(Gtk::Widget* child, Gdk::Rectangle& out) {
    auto it = rects_.find(child);
    // Returning false leaves a child with no stored rectangle to the overlay's own placement.
    if (it == rects_.end()) return false;
    // The toolkit wants every child measured before it is given a size.
    int min = 0, nat = 0;
    child->get_preferred_width(min, nat);
    child->get_preferred_height(min, nat);
    const Rect& r = it->second;
    out = Gdk::Rectangle(r.left, r.top, r.width, r.height);
    return true;
}

}  // namespace tp
