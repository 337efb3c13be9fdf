// The four panes in the pane area: the star handle that moves their meeting
// point, and maximising one pane or showing all four.
#include "app/Recurso.h"
#include "app/Unit1.h"
#include "app/AppWindows.h"
#include "platform/Artwork.h"
#include "platform/EventLoop.h"
#include "platform/WidgetPointer.h"

namespace tp {

void TForm1::buildStar() {
    centro_.set_name("centro");
    centro_.set_visible_window(false);
    showStarPicture(false);
    centro_.add(centroImage_);
    centro_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    setPointer(centro_, Gdk::FLEUR);
    centro_.signal_button_press_event().connect([this](GdkEventButton* e) {
        if (e->type == GDK_BUTTON_PRESS) {
            centroMouseDown(int(e->x), int(e->y));
        } else if (e->type == GDK_2BUTTON_PRESS) {
            // The toolkit reports the second press before it reports the
            // double click; the double click then puts things as if that
            // press had come after it, so it starts no drag.
            centroDblClick();
            centroMouseDown(int(e->x), int(e->y));
        }
        return true;
    });
    centro_.signal_motion_notify_event().connect([this](GdkEventMotion* e) {
        centroMouseMove(int(e->x), int(e->y));
        return true;
    });
    centro_.signal_button_release_event().connect([this](GdkEventButton*) {
        centroMouseUp();
        return true;
    });
    panel2_.addChild(centro_);
    centro_.show_all();
}

void TForm1::showStarPicture(bool pressed) {
    Gtk::Image* shared = nullptr;
    if (windows_.recursos) shared = pressed ? &windows_.recursos->centroon : &windows_.recursos->centrooff;
    centroImage_.set(shared ? shared->get_pixbuf() : artwork(pressed ? "centroon" : "centrooff"));
    starPressed_ = pressed;
}

void TForm1::centroMouseDown(int x, int y) {
    showStarPicture(true);
    Dragging = true;
    DragStartX = x;
    DragStartY = y;
    if (IgnoreNextPress) {
        showStarPicture(false);
        Dragging = false;
    }
    IgnoreNextPress = false;
}

void TForm1::centroMouseMove(int x, int y) {
    const int w = panel2_.areaWidth(), h = panel2_.areaHeight();
    if (Dragging) {
        Rect star = panel2_.placed(centro_);
        star.left += x - DragStartX;
        star.top += y - DragStartY;
        CenterX = star.left + kStarWidth / 2;
        CenterY = star.top + kStarHeight / 2;
        CenterX = std::min(std::max(CenterX, 3), w - 3);
        CenterY = std::min(std::max(CenterY, 3), h - 3);
        holdPagesWhileDragging();
        layoutPanes();
    }
    CenterPctX = percentFromPoint(CenterX, w);
    CenterPctY = percentFromPoint(CenterY, h);
    panel2_.place(centro_, layoutFourPanes(w, h, CenterX, CenterY).star);
}

void TForm1::centroMouseUp() {
    showStarPicture(false);
    Dragging = false;
    releasePages();
}

// The panes' frames and the star follow every move of the star; what is
// inside the panes keeps its size (cut, or with a margin) until the pointer
// rests for a moment or lets go. Laying out four pages and their toolbars
// again at every move costs far more than the move itself, and keeps the
// drag from following the pointer.
void TForm1::holdPagesWhileDragging() {
    if (!pagesHeld_) {
        pagesHeld_ = true;
        for (auto& p : panes_) p->holdPageSize(true);
    }
    pageRest_.disconnect();
    pageRest_ = Glib::signal_timeout().connect(
        [this] {
            releasePages();
            return false;
        },
        kPageRestMs);
}

void TForm1::releasePages() {
    pageRest_.disconnect();
    if (!pagesHeld_) return;
    pagesHeld_ = false;
    for (auto& p : panes_) p->holdPageSize(false);
    if (ViewState == 1234) layoutPanes();
}

void TForm1::centroDblClick() {
    Dragging = false;
    IgnoreNextPress = true;
    CenterPctX = CenterPctY = 50;
    CenterX = pointFromPercent(panel2_.areaWidth(), 50);
    CenterY = pointFromPercent(panel2_.areaHeight(), 50);
    layoutPanes();
    showStarPicture(false);
    LayoutTaskbar();
}

void TForm1::Panel2Resize(int width, int height) {
    if (ViewState == 1234) {
        CenterX = pointFromPercent(width, CenterPctX);
        CenterY = pointFromPercent(height, CenterPctY);
        layoutPanes();
    } else {
        Pane& p = pane(ViewState);
        panel2_.place(p.frame(), Rect{0, 0, width, height});
        p.setSize(width, height);
        p.setAddressWidth(width - 40);
    }
    LayoutTaskbar();
}

void TForm1::layoutPanes() {
    const int w = panel2_.areaWidth(), h = panel2_.areaHeight();
    FourPaneLayout l = layoutFourPanes(w, h, CenterX, CenterY);
    for (int n = 1; n <= 4; ++n) {
        panel2_.place(pane(n).frame(), l.panes[n - 1]);
        if (!pagesHeld_) pane(n).setSize(l.panes[n - 1].width, l.panes[n - 1].height);
    }
    panel2_.place(centro_, l.star);
}

void TForm1::maximizePane(int n) {
    ViewState = n;
    for (int i = 1; i <= 4; ++i) pane(i).frame().set_visible(i == n);
    centro_.hide();
    const int w = panel2_.areaWidth(), h = panel2_.areaHeight();
    panel2_.place(pane(n).frame(), Rect{0, 0, w, h});
    pane(n).setSize(w, h);
    for (auto& p : panes_) p->setShowFourVisible(true);
    processMessages();
}

void TForm1::showFourPanes() {
    for (auto& p : panes_) p->setShowFourVisible(false);
    ViewState = 1234;
    for (auto& p : panes_) p->frame().show();
    centro_.show();
    CenterX = pointFromPercent(panel2_.areaWidth(), CenterPctX);
    CenterY = pointFromPercent(panel2_.areaHeight(), CenterPctY);
    layoutPanes();
    processMessages();
}

}  // namespace tp
