#pragma once
// The byte rotation of the challenge-response authentications: rotating left by one byte
// moves byte 0 to the end.
#include <algorithm>
#include <span>

#include "card_applet.h"

namespace tessaline::simulator {

inline ByteVector rotateLeftOneByte(std::span<const uint8_t> v) {
    ByteVector out(v.begin(), v.end());
    if (!out.empty()) std::rotate(out.begin(), out.begin() + 1, out.end());
    return out;
}

} // namespace tessaline::simulator
