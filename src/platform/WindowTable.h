#pragma once

#include <functional>

namespace tp {

// Integer handles for the detached windows, and synchronous messages to them.
// The main window and the configuration dialog reach a detached window only
// through its handle, so a window that has gone is simply not found.
using WindowHandle = long;
using MessageHandler = std::function<void(unsigned message)>;

// Private messages to a detached window, sent with both parameters 0.
inline constexpr unsigned WM_APP = 0x8000;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_WINDOW_RESTORE = WM_APP + 10;
inline constexpr unsigned WM_WINDOW_MAXIMIZE = WM_APP + 20;
inline constexpr unsigned WM_WINDOW_MINIMIZE = WM_APP + 30;
inline constexpr unsigned WM_FAV_OPEN = WM_APP + 50;
inline constexpr unsigned WM_FAV_FILL = WM_APP + 60;
inline constexpr unsigned WM_HISTORY_CLEAR = WM_APP + 70;

class WindowTable {
public:
    // A new handle that delivers to `handler`; never 0, never reused.
    static WindowHandle add(MessageHandler handler);
    static void remove(WindowHandle handle);
    static bool exists(WindowHandle handle);
    // Calls the window's handler before returning; an unknown handle is ignored.
    static void sendMessage(WindowHandle handle, unsigned message);
};

}  // namespace tp
