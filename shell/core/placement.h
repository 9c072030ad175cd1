#pragma once
// Window placement as the settings store keeps it, and the rules that turn a stored
// placement into one that fits the desktop; the splitter limits of the main window.
#include <cstdint>

namespace tessaline::shell {

struct StoredPlacement {
    int32_t flags = 2;       // wpf
    int32_t showCommand = 3; // wps (3: maximized)
    int32_t minX = 0, minY = 0;
    int32_t maxX = 2147483647, maxY = 2147483647;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // the normal rectangle
};

struct PlacementRect {
    int32_t left, top, right, bottom;
};

struct Size {
    int32_t width, height;
};

// The normal rectangle clipped to the desktop: never negative, at least the minimum size,
// never beyond the desktop, and never inverted (left stays at least the minimum width
// left of right).
PlacementRect fitToDesktop(PlacementRect r, Size minimum, Size desktop);

constexpr bool opensMaximized(const StoredPlacement& p) {
    return p.showCommand == 3 || p.flags == 2;
}

} // namespace tessaline::shell
