#include "crypto/bytes.h"

namespace tessaline::crypto {

Bytes fitLength(ByteView v, size_t n) {
    Bytes out(n, 0);
    if (!v.empty() && n) std::memcpy(out.data(), v.data(), v.size() < n ? v.size() : n);
    return out;
}

Bytes zeroExtendToBlocks(ByteView data, size_t blockSize) {
    Bytes out(data.begin(), data.end());
    out.resize((data.size() + blockSize - 1) / blockSize * blockSize, 0);
    return out;
}

bool constantTimeEqual(ByteView a, ByteView b) {
    if (a.size() != b.size()) return false;
    uint8_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= uint8_t(a[i] ^ b[i]);
    // Read through a volatile so the compiler cannot turn the loop into an early exit.
    volatile uint8_t sink = diff;
    return sink == 0;
}

} // namespace tessaline::crypto
