#pragma once

#include <vector>

namespace tp {

// The top-left corner of a window on the screen.
struct WindowSpot {
    int x = 0, y = 0;
    bool operator==(const WindowSpot&) const = default;
};

// How far each new window steps off one standing exactly where it would open.
inline constexpr int kCascadeStep = 24;

// Where a new window opens: `wanted`, moved kCascadeStep pixels right and down
// for as long as one of `taken` stands exactly there, so that every window
// keeps a corner the user can reach.
WindowSpot cascadeSpot(WindowSpot wanted, const std::vector<WindowSpot>& taken);

}  // namespace tp
