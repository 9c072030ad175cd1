#pragma once
// Buffer arguments and results of the cryptographic routines. Megabyte buffers pass
// through without needless copies: an argument is read in place (the caller's storage,
// valid for the call), a result is written straight into the new buffer's storage.
#include <cstdint>
#include <span>
#include <utility>

#include "crypto/bytes.h"
#include "engine/vm/values.h"
#include "hostlib/buffers/buffer_args.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib::cryptofn {

using crypto::Bytes;
using crypto::ByteView;

// No result is longer than the engine allows for one value; a routine whose result would
// be longer returns the empty buffer instead of stopping the script.
inline constexpr uint64_t kMaxResultBytes = engine::kMaxValueBytes;

// Arguments are read with bufferView (hostlib/buffers/buffer_args.h): the caller's bytes,
// borrowed for the duration of the call.

// Makes the function's result a new buffer of n bytes; fill(std::span<uint8_t>) writes
// them and returns how many of them the result keeps (at most n). Beyond kMaxResultBytes
// the result is the empty buffer and fill is not called.
template <class Fill> void resultBytes(HostArgs& a, uint64_t n, Fill&& fill);

// The function's result: a new buffer with these bytes (over-long ones give the empty buffer).
void setResult(HostArgs& a, ByteView bytes);
// Replaces the buffer held by var parameter n (an over-long value gives the empty buffer).
void setBufferVar(HostArgs& a, int n, ByteView bytes);

// The length of an unsigned big-endian number without its leading zero bytes.
size_t significantLength(ByteView number);

// The block size of a padding routine: 0 stops the script with the engine's division-by-zero
// error, a negative size with its out-of-range error.
size_t checkedBlockSize(int32_t blockSize);

namespace detail {
// A new zero-filled byte block of n bytes (1 <= n <= kMaxResultBytes).
engine::ArrayBlock* newZeroBlock(uint64_t n);
// Shortens a block the routine has just made to n bytes (n not above its length).
void trimNewBlock(engine::ArrayBlock* b, uint64_t n);
} // namespace detail

template <class Fill> void resultBytes(HostArgs& a, uint64_t n, Fill&& fill) {
    if (n > kMaxResultBytes || n == 0) {
        setResult(a, {});
        return;
    }
    engine::ArrayBlock* b = detail::newZeroBlock(n);
    resultNewBlock(a, b); // the result owns it from here on, also if fill throws
    const uint64_t keep = std::forward<Fill>(fill)(std::span<uint8_t>(b->data, b->length));
    if (keep == 0)
        setResult(a, {});
    else
        detail::trimNewBlock(b, keep);
}

} // namespace tessaline::hostlib::cryptofn
