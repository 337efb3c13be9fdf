#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <string>

namespace tp {

// Window managers that keep new windows from stealing the focus compare a
// window's time stamp with the user's latest input: a window shown with the
// time of the action that asked for it comes to the front, one shown without
// may open behind the window the user was working in.

// The time of the user's action under way: the event being handled, else the
// latest input this program saw (a click on a page reaches us later, through
// the engine, outside any event of ours).
std::uint32_t userActionTime();

// A time stamp for an action the user made outside this program (a second
// start from a terminal, with no start-up notification): the display's time
// now, which is later than any input so far.
std::uint32_t displayTimeNow(Gtk::Widget& anyRealized);

// The time stamp carried in a start-up notification id ("..._TIME1234"); 0
// when the id carries none.
std::uint32_t startupNotificationTime(const std::string& startupId);

}  // namespace tp
