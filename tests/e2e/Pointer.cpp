/*
 * Drives the X server the way a user's hardware would. Pointer keeps one display connection for
 * its life and sends fake motion, button and key events through the XTest extension. Each event is
 * flushed with XSync and followed by a short sleep so the receiving program can react. The two
 * free functions each open and close a connection of their own and walk only the direct children
 * of the root window, so they need no Pointer.
 */
#include "Pointer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <thread>

namespace tp::test {

// XOpenDisplay(nullptr) uses the DISPLAY variable; a failure leaves display_ null, which ok()
// reports.
Pointer::Pointer() : display_(XOpenDisplay(nullptr)) {}

Pointer::~Pointer() {
    if (display_) XCloseDisplay(display_);
}

void Pointer::moveTo(int x, int y) {
    // Screen -1 means the current screen; x and y are absolute root coordinates.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    // XSync returns only after the server has processed the event; the 15 ms sleep gives the
    // program time to see it.
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void Pointer::button(bool down, unsigned number) {
    // `number` is the X button number, 1 for the left button by default.
    XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void Pointer::key(unsigned long keysym, bool down) {
    // XTest takes a keycode, so the key symbol is first mapped to the keycode this keyboard uses
    // for it.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False,
                      CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

}  // namespace tp::test

namespace tp::test {

bool stackedAbove(GdkWindow* upperWindow, GdkWindow* lowerWindow) {
    const Window upper = gdk_x11_window_get_xid(upperWindow);
    const Window lower = gdk_x11_window_get_xid(lowerWindow);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // -1 means the window was not found among the root's children.
    int upperAt = -1, lowerAt = -1;
    // The children of the root window come bottom first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == upper) upperAt = static_cast<int>(i);
            if (children[i] == lower) lowerAt = static_cast<int>(i);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    // False when either window is missing, for example one that is not a direct child of the root.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool windowShownBy(long pid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Stops at the first window that matches.
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            // Unmapped windows, and any whose attributes cannot be read, do not count as shown.
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // Asks for a single 32-bit CARDINAL, the form the process id is stored in.
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data) {
                // Xlib hands back 32-bit property items as an array of long, hence the read as
                // unsigned long.
                shown = items == 1 && format == 32 &&
                        static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid;
                XFree(data);
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

}  // namespace tp::test
