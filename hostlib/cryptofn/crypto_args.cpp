#include "crypto_args.h"

#include <algorithm>

#include "engine/vm/errors.h"

namespace tessaline::hostlib::cryptofn {

void setResult(HostArgs& a, ByteView bytes) {
    if (bytes.size() > kMaxResultBytes) bytes = {};
    hostlib::resultBytes(a, bytes);
}

void setBufferVar(HostArgs& a, int n, ByteView bytes) {
    if (bytes.size() > kMaxResultBytes) bytes = {};
    setBufferBytes(a, n, bytes);
}

size_t significantLength(ByteView number) {
    const auto first = std::find_if(number.begin(), number.end(), [](uint8_t b) { return b != 0; });
    return size_t(number.end() - first);
}

size_t checkedBlockSize(int32_t blockSize) {
    if (blockSize == 0) engine::throwVm(engine::ExecError::ErDivideByZero);
    if (blockSize < 0) engine::throwVm(engine::ExecError::ErOutOfRange);
    return size_t(blockSize);
}

namespace detail {

engine::ArrayBlock* newZeroBlock(uint64_t n) {
    // The engine makes byte blocks from bytes; lengthening a one-byte block gives n zero
    // bytes without first building them elsewhere and copying them over.
    const uint8_t zero = 0;
    engine::ArrayBlock* b = engine::newByteBlock({&zero, 1});
    try {
        engine::setArrayLength(b, nullptr, n);
    } catch (...) {
        engine::arrayRelease(b);
        throw;
    }
    return b;
}

void trimNewBlock(engine::ArrayBlock* b, uint64_t n) {
    // A fresh byte block owns plain bytes (no shared store, no other user): shortening keeps
    // the storage and drops the tail.
    if (n < b->length) b->length = n;
}

} // namespace detail

} // namespace tessaline::hostlib::cryptofn
