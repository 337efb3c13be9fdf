#pragma once

struct _XDisplay;
typedef struct _GdkWindow GdkWindow;

namespace tp::test {

// Real pointer events through the X server (the XTest extension), as a
// user's mouse makes them. Kept apart from the toolkit headers, which clash
// with Xlib's macros.
class Pointer {
  public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    bool ok() const { return display_ != nullptr; }
    void moveTo(int x, int y);
    void button(bool down, unsigned number = 1);
    // A key by its X key symbol (XK_...), down or up, as the keyboard sends it.
    void key(unsigned long keysym, bool down);

  private:
    _XDisplay* display_;
};

// Whether top-level window `upper` stands above `lower` in the screen's
// stacking order, as the user sees them.
bool stackedAbove(GdkWindow* upper, GdkWindow* lower);

// Whether process `pid` shows a top-level window on the screen (mapped, with
// its _NET_WM_PID): proof that a started program runs, where its staying
// alive for a while is none.
bool windowShownBy(long pid);

}  // namespace tp::test
