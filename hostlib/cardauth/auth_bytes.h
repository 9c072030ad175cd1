#pragma once
// Byte helpers the authentications share: clamped slices (a short card answer never makes
// them read past the end), one-byte rotations and fresh challenges.
#include <algorithm>

#include "card_exchange.h"

namespace tessaline::hostlib::cardauth {

// Up to count bytes of v from offset; fewer (or none) where v is shorter.
inline Bytes slice(ByteView v, size_t offset, size_t count) {
    if (offset >= v.size()) return {};
    return Bytes(v.begin() + std::ptrdiff_t(offset),
                 v.begin() + std::ptrdiff_t(std::min(v.size(), offset + count)));
}

inline Bytes concat(ByteView a, ByteView b) {
    Bytes out(a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Byte 0 moves to the end (left) or the last byte to the front (right).
inline Bytes rotateLeft(ByteView v) {
    Bytes out(v.begin(), v.end());
    if (!out.empty()) std::rotate(out.begin(), out.begin() + 1, out.end());
    return out;
}
inline Bytes rotateRight(ByteView v) {
    Bytes out(v.begin(), v.end());
    if (!out.empty()) std::rotate(out.rbegin(), out.rbegin() + 1, out.rend());
    return out;
}

inline Bytes freshChallenge(const AuthSession& s, size_t n) {
    Bytes r(n);
    s.challenge(r);
    return r;
}

} // namespace tessaline::hostlib::cardauth
