#pragma once
// The real pointer over a page of the real engine, for the end-to-end tests
// that run the panes in-process.
#include <gtkmm.h>

#include <functional>
#include <utility>

#include "Pointer.h"

namespace tp::test {

// Screen coordinates of the middle of a widget.
inline std::pair<int, int> middleOf(Gtk::Widget& w) {
    int x = 0, y = 0;
    w.get_window()->get_origin(x, y);
    Gtk::Allocation a = w.get_allocation();
    return {x + a.get_x() + a.get_width() / 2, y + a.get_y() + a.get_height() / 2};
}

// One step of a pointer kept moving a little over the middle of `page`, as
// a hand on a mouse does, so that the page notices what is under it.
inline std::function<void()> hoverOverMiddle(Pointer& pointer, Gtk::Widget& page) {
    const auto [cx, cy] = middleOf(page);
    return
        [&pointer, cx = cx, cy = cy, step = 0]() mutable { pointer.moveTo(cx + (step++ % 8), cy); };
}

}  // namespace tp::test
