#pragma once

#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/PaneLayout.h"

namespace tp {

// The pane area: places its children at rectangles it is told, above a plain
// background, without letting their sizes change its own. The star goes in
// last so it is drawn above the panes.
class PaneArea : public Gtk::Overlay {
public:
    PaneArea();

    void addChild(Gtk::Widget& child);
    void place(Gtk::Widget& child, const Rect& rect);
    Rect placed(Gtk::Widget& child) const;
    // The size the area was last given (what get_allocated_* will say once
    // the allocation under way is done).
    int areaWidth() const { return std::max(width_, 0); }
    int areaHeight() const { return std::max(height_, 0); }
    // Called with the new size before the children are placed.
    std::function<void(int width, int height)> onResize;

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    bool childPosition(Gtk::Widget* child, Gdk::Rectangle& rect);

    Gtk::EventBox background_;
    std::map<Gtk::Widget*, Rect> rects_;
    int width_ = -1, height_ = -1;
};

}  // namespace tp
