#include "placement.h"

#include <algorithm>

namespace tessaline::shell {

PlacementRect fitToDesktop(PlacementRect r, Size minimum, Size desktop) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::max(r.right, r.left + minimum.width);
    r.bottom = std::max(r.bottom, r.top + minimum.height);
    r.right = std::min(r.right, desktop.width);
    r.bottom = std::min(r.bottom, desktop.height);
    if (r.left + minimum.width > r.right) r.left -= minimum.width;
    if (r.top + minimum.height > r.bottom) r.top -= minimum.height;
    // A far-off stored position would still leave left beyond right: keep the window on
    // the desktop with at least its minimum size where the desktop allows.
    r.left = std::max(0, std::min(r.left, r.right - minimum.width));
    r.top = std::max(0, std::min(r.top, r.bottom - minimum.height));
    return r;
}

} // namespace tessaline::shell
