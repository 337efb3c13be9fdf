#include "pane/ViewClip.h"

namespace tp {

ViewClip::ViewClip(Gtk::Widget& view) : view_(view) {
    put(view_, 0, 0);
}

void ViewClip::hold(bool held) {
    if (held_ == held) return;
    held_ = held;
    if (!held_) queue_allocate();
}

void ViewClip::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Layout::on_size_allocate(allocation);
    if (!held_) {
        width_ = std::max(allocation.get_width(), 1);
        height_ = std::max(allocation.get_height(), 1);
    }
    // The layout gave the view its natural size; it gets ours instead.
    Gtk::Allocation mine(0, 0, width_, height_);
    view_.size_allocate(mine);
}

}  // namespace tp
