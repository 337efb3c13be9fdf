#pragma once

#include <gtkmm/layout.h>

namespace tp {

// Holds a pane's page view. Normally the view fills it. While the view is
// held, the view keeps the size it had and is cut (or leaves a margin)
// instead: resizing a page makes its engine lay it out and render it again,
// far more work than moving a few frames, so a drag of the panes' meeting
// point holds the pages still until the pointer rests.
class ViewClip : public Gtk::Layout {
public:
    explicit ViewClip(Gtk::Widget& view);

    void hold(bool held);
    bool held() const { return held_; }

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;

private:
    Gtk::Widget& view_;
    bool held_ = false;
    int width_ = 1, height_ = 1;
};

}  // namespace tp
