// The four panes in the pane area: the star handle that moves their meeting
// point, and maximising one pane or showing all four.
#include "app/AppWindows.h"
#include "app/ImageStore.h"
#include "app/MainWindow.h"
#include "platform/Artwork.h"
#include "platform/EventLoop.h"
#include "platform/ImageButton.h"
#include "platform/WidgetPointer.h"

namespace tp {

namespace {

constexpr const char* kStarName = "Resize the four browsers";
// How far an arrow key moves the meeting point; with Shift, further.
constexpr int kStarStep = 10;
constexpr int kStarBigStep = 50;
constexpr int kFocusFrameWidth = 2;

}  // namespace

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
    // From the keyboard: Tab reaches the star, the arrows move it as a
    // drag would, Home puts it back in the middle as a double click does.
    star_.set_can_focus(true);
    star_.add_events(Gdk::KEY_PRESS_MASK);
    star_.signal_key_press_event().connect(sigc::mem_fun(*this, &MainWindow::onStarKey));
    star_.set_tooltip_text(kStarName);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(star_.gobj()))) {
        atk_object_set_role(a, ATK_ROLE_SEPARATOR);
        atk_object_set_name(a, kStarName);
    }
    drawFocusFrame(star_);
    paneArea_.addChild(star_);
    star_.show_all();
}

bool MainWindow::onStarKey(GdkEventKey* event) {
    const bool big = event->state & GDK_SHIFT_MASK;
    const int step = big ? kStarBigStep : kStarStep;
    switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            moveMeetingPointBy(-step, 0);
            return true;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            moveMeetingPointBy(step, 0);
            return true;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            moveMeetingPointBy(0, -step);
            return true;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            moveMeetingPointBy(0, step);
            return true;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            onStarDoubleClicked();
            IgnoreNextPress = false;
            return true;
        default:
            return false;
    }
}

void MainWindow::moveMeetingPointBy(int dx, int dy) {
    if (ViewState != 1234) return;
    const int w = paneArea_.areaWidth(), h = paneArea_.areaHeight();
    // The limits of a drag.
    CenterX = std::min(std::max(CenterX + dx, 3), w - 3);
    CenterY = std::min(std::max(CenterY + dy, 3), h - 3);
    CenterPctX = percentFromPoint(CenterX, w);
    CenterPctY = percentFromPoint(CenterY, h);
    layoutPanes();
    LayoutTaskbar();
}

// --- the frame round the pane that has the keyboard ----------------------

void MainWindow::buildFocusFrame() {
    for (auto& edge : focusEdges_) {
        edge.set_name("PaneFocusFrame");
        edge.signal_draw().connect([this, &edge](const Cairo::RefPtr<Cairo::Context>& cr) {
            Gdk::RGBA colour;
            if (!get_style_context()->lookup_color("theme_selected_bg_color", colour))
                colour.set_rgba(0.21, 0.52, 0.89);
            cr->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
            cr->rectangle(0, 0, edge.get_allocated_width(), edge.get_allocated_height());
            cr->fill();
            return true;
        });
        paneArea_.addChild(edge);
        // Never in the way of a click on what lies under it.
        paneArea_.set_overlay_pass_through(edge, true);
    }
    focusWatch_ = signal_set_focus().connect([this](Gtk::Widget*) { updateFocusFrame(); });
}

int MainWindow::keyboardPane() const {
    for (int n = 1; n <= 4; ++n)
        if (panes_[n - 1] && panes_[n - 1]->hasFocusWithin()) return n;
    return 0;
}

void MainWindow::updateFocusFrame() {
    // The window keeps its focus widget while a dialog has the keyboard, so
    // the frame stays on the pane the user will come back to.
    const int n = keyboardPane();
    framedPane_ = n;
    if (n == 0 || !paneShown(n)) {
        for (auto& edge : focusEdges_) edge.hide();
        return;
    }
    Rect r = paneArea_.placed(pane(n).frame());
    const int t = kFocusFrameWidth;
    // Just outside the pane, in the margin round it; a pane that fills the
    // area has no margin, so there the frame lies on its edge.
    if (ViewState != 1234) r = Rect{r.left + t, r.top + t, r.width - 2 * t, r.height - 2 * t};
    const Rect edges[4] = {{r.left - t, r.top - t, r.width + 2 * t, t},
                           {r.left - t, r.top + r.height, r.width + 2 * t, t},
                           {r.left - t, r.top, t, r.height},
                           {r.left + r.width, r.top, t, r.height}};
    for (int i = 0; i < 4; ++i) {
        paneArea_.place(focusEdges_[i], edges[i]);
        focusEdges_[i].show();
    }
}

void MainWindow::showStarPicture(bool pressed) {
    Gtk::Image* shared = nullptr;
    if (windows_.images)
        shared =
            pressed ? &windows_.images->starPressedPicture : &windows_.images->starRestingPicture;
    starImage_.set(shared ? shared->get_pixbuf() : artwork(pressed ? "centroon" : "centrooff"));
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
        updateFocusFrame();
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
    updateFocusFrame();
}

void MainWindow::maximizePane(int n) {
    ViewState = n;
    for (int i = 1; i <= 4; ++i) pane(i).frame().set_visible(i == n);
    star_.hide();
    const int w = paneArea_.areaWidth(), h = paneArea_.areaHeight();
    paneArea_.place(pane(n).frame(), Rect{0, 0, w, h});
    pane(n).setSize(w, h);
    for (auto& p : panes_) p->setShowFourVisible(true);
    updateFocusFrame();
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
