/*
 * Supplies the time stamps that bring windows to the front: the current event's time, the
 * display's latest user time, the X server's time, or one parsed from a start-up id.
 */
#include "platform/WindowFront.h"

#include <gdk/gdkx.h>

#include <cstdlib>

namespace tp {

std::uint32_t userActionTime() {
    if (const guint32 now = gtk_get_current_event_time()) return now;
    GdkDisplay* display = gdk_display_get_default();
#ifdef GDK_WINDOWING_X11
    if (display && GDK_IS_X11_DISPLAY(display)) return gdk_x11_display_get_user_time(display);
#endif
    return GDK_CURRENT_TIME;
}

std::uint32_t displayTimeNow(Gtk::Widget& anyRealized) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* window = anyRealized.get_window() ? anyRealized.get_window()->gobj() : nullptr;
    if (window && GDK_IS_X11_WINDOW(window)) return gdk_x11_get_server_time(window);
#endif
    return userActionTime();
}

std::uint32_t startupNotificationTime(const std::string& startupId) {
    const auto at = startupId.rfind("_TIME");
    if (at == std::string::npos) return 0;
    // Example: for "abc_TIME1234", skipping the five characters of "_TIME" leaves "1234", which is
    // returned as 1234.
    const std::string digits = startupId.substr(at + 5);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
    // A value above 32 bits cannot be a time stamp, so it gives 0, like an id with no time.
    return value > 0xffffffffull ? 0 : static_cast<std::uint32_t>(value);
}

}  // namespace tp
