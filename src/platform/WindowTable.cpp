#include "platform/WindowTable.h"

#include <map>

namespace tp {

namespace {
struct Table {
    std::map<WindowHandle, MessageHandler> handlers;
    // Handles start well above 4: the favorites target holds either a pane
    // number (1..4) or a window handle, so the two must never meet.
    WindowHandle next = 0x10000;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

WindowHandle WindowTable::add(MessageHandler handler) {
    WindowHandle h = table().next++;
    table().handlers.emplace(h, std::move(handler));
    return h;
}

void WindowTable::remove(WindowHandle handle) { table().handlers.erase(handle); }

bool WindowTable::exists(WindowHandle handle) { return table().handlers.count(handle) != 0; }

void WindowTable::sendMessage(WindowHandle handle, unsigned message) {
    auto it = table().handlers.find(handle);
    if (it == table().handlers.end()) return;
    // Copy: the handler may remove its own entry.
    MessageHandler handler = it->second;
    handler(message);
}

}  // namespace tp
