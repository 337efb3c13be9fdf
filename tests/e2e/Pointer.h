#pragma once

struct _XDisplay;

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

}  // namespace tp::test
