#pragma once

#include <gdk/gdk.h>

#include <functional>

namespace tp {

// Runs the user-interface events that are waiting, then returns. Handlers of
// those events run nested inside the caller.
void processMessages();

// The application's single message-hook slot. Every event the loop takes from
// the queue is offered to the hook before it is dispatched; a hook that
// returns true swallows it. The window constructed or activated last fills the
// slot, replacing the hook that was there.
using MessageHook = std::function<bool(GdkEvent* event)>;
void installMessageHook(MessageHook hook);

// Routes the event loop through the hook slot and shows any exception that
// escapes an event handler in the standard error box; the program carries on.
// Call once, after the toolkit is initialised.
void installEventLoopFilters();

}  // namespace tp
