// The four panes in the pane area: the star handle that moves their meeting
// point, and maximising one pane or showing all four.
#include "app/AppWindows.h"
#include "app/ImageStore.h"
#include "app/MainWindow.h"
#include "platform/Artwork.h"
#include "platform/EventLoop.h"
#include "platform/WidgetPointer.h"

namespace tp {

void MainWindow::buildStar() {
    star_.set_name("centro");
    star_.set_visible_window(false);
    showStarPicture(false);
    star_.add(starImage_);
    star_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    setPointer(star_, Gdk::FLEUR);
    star_.signal_button_press_event().connect([this](GdkEventButton* e) {
        if (e->type == GDK_BUTTON_PRESS) {
            onStarPressed(int(e->x), int(e->y));
        } else if (e->type == GDK_2BUTTON_PRESS) {
            // The toolkit reports the second press before it reports the
            // double click; the double click then puts things as if that
            // press had come after it, so it starts no drag.
            onStarDoubleClicked();
            onStarPressed(int(e->x), int(e->y));
        }
        return true;
    });
    star_.signal_motion_notify_event().connect([this](GdkEventMotion* e) {
        onStarMoved(int(e->x), int(e->y));
        return true;
    });
    star_.signal_button_release_event().connect([this](GdkEventButton*) {
        onStarReleased();
        return true;
    });
    paneArea_.addChild(star_);
    star_.show_all();
}

void MainWindow::showStarPicture(bool pressed) {
    Gtk::Image* shared = nullptr;
    if (windows_.images)
        shared =
            pressed ? &windows_.images->starPressedPicture : &windows_.images->starRestingPicture;
    starImage_.set(shared ? shared->get_pixbuf()
                          : artwork(pressed ? "centroon" : "centrooff"));
    starPressed_ = pressed;
}

void MainWindow::onStarPressed(int x, int y) {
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

void MainWindow::onStarMoved(int x, int y) {
    const int w = paneArea_.areaWidth(), h = paneArea_.areaHeight();
    if (Dragging) {
        Rect star = paneArea_.placed(star_);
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
    paneArea_.place(star_, layoutFourPanes(w, h, CenterX, CenterY).star);
}

void MainWindow::onStarReleased() {
    showStarPicture(false);
    Dragging = false;
    releasePages();
}

// The panes' frames and the star follow every move of the star; what is
// inside the panes keeps its size (cut, or with a margin) until the pointer
// rests for a moment or lets go. Laying out four pages and their toolbars
// again at every move costs far more than the move itself, and keeps the
// drag from following the pointer.
void MainWindow::holdPagesWhileDragging() {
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

void MainWindow::releasePages() {
    pageRest_.disconnect();
    if (!pagesHeld_) return;
    pagesHeld_ = false;
    for (auto& p : panes_) p->holdPageSize(false);
    if (ViewState == 1234) layoutPanes();
}

void MainWindow::onStarDoubleClicked() {
    Dragging = false;
    IgnoreNextPress = true;
    CenterPctX = CenterPctY = 50;
    CenterX = pointFromPercent(paneArea_.areaWidth(), 50);
    CenterY = pointFromPercent(paneArea_.areaHeight(), 50);
    layoutPanes();
    showStarPicture(false);
    LayoutTaskbar();
}

void MainWindow::onPaneAreaResized(int width, int height) {
    if (ViewState == 1234) {
        CenterX = pointFromPercent(width, CenterPctX);
        CenterY = pointFromPercent(height, CenterPctY);
        layoutPanes();
    } else {
        Pane& p = pane(ViewState);
        paneArea_.place(p.frame(), Rect{0, 0, width, height});
        p.setSize(width, height);
        p.setAddressWidth(width - 40);
    }
    // Not while the toolkit hands out sizes: the layout runs pending events.
    layoutTaskbarSoon();
}

void MainWindow::layoutPanes() {
    const int w = paneArea_.areaWidth(), h = paneArea_.areaHeight();
    FourPaneLayout l = layoutFourPanes(w, h, CenterX, CenterY);
    for (int n = 1; n <= 4; ++n) {
        paneArea_.place(pane(n).frame(), l.panes[n - 1]);
        if (!pagesHeld_) pane(n).setSize(l.panes[n - 1].width, l.panes[n - 1].height);
    }
    paneArea_.place(star_, l.star);
}

void MainWindow::maximizePane(int n) {
    ViewState = n;
    for (int i = 1; i <= 4; ++i) pane(i).frame().set_visible(i == n);
    star_.hide();
    const int w = paneArea_.areaWidth(), h = paneArea_.areaHeight();
    paneArea_.place(pane(n).frame(), Rect{0, 0, w, h});
    pane(n).setSize(w, h);
    for (auto& p : panes_) p->setShowFourVisible(true);
    processMessages();
}

void MainWindow::showFourPanes() {
    for (auto& p : panes_) p->setShowFourVisible(false);
    ViewState = 1234;
    for (auto& p : panes_) p->frame().show();
    star_.show();
    CenterX = pointFromPercent(paneArea_.areaWidth(), CenterPctX);
    CenterY = pointFromPercent(paneArea_.areaHeight(), CenterPctY);
    layoutPanes();
    processMessages();
}

}  // namespace tp
