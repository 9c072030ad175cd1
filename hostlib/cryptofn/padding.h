#pragma once
// Block paddings: appending to a whole number of blocks, recognising and removing them.
#include <optional>

#include "crypto/bytes.h"

namespace tessaline::hostlib::cryptofn {

using crypto::Bytes;
using crypto::ByteView;

// What the N = B - (L mod B) bytes appended to a buffer of length L are (1 <= N <= B).
enum class BlockPadding {
    Zeros,     // N bytes 00
    Iso9797M2, // 80, then N-1 bytes 00 (ISO/IEC 9797-1 method 2)
    AnsiX923,  // N-1 bytes 00, then the byte N
    Iso10126,  // N-1 random bytes, then the byte N
    Pkcs7,     // N bytes of value N
};

// The padded length B * (L div B + 1), or nothing when it exceeds `limit`.
std::optional<uint64_t> paddedLength(uint64_t length, uint64_t blockSize, uint64_t limit);

// Writes data and its padding to out, which holds the padded length. The random bytes of
// Iso10126 come from the operating system's generator (they often become key material).
void writePadded(ByteView data, BlockPadding kind, std::span<uint8_t> out);
Bytes appendPadding(ByteView data, size_t blockSize, BlockPadding kind);

// One PKCS #1 v1.5 type-02 block of blockSize bytes: 00 02, blockSize - L - 3 random
// non-zero bytes (from the operating system's generator), 00, data. Empty when the data
// does not fit.
Bytes appendPaddingPkcs1(ByteView data, int64_t blockSize);

// The length data keeps once its method-2 padding is removed: everything before the last
// non-zero byte when that byte is 80 (any number of zero bytes may follow it); otherwise
// the whole length.
size_t unpadded80Length(ByteView data);

// The paddings recognised by their last byte N (AnsiX923, Iso10126, Pkcs7): the length
// without them, or the whole length when the padding is not there. N must be non-zero
// and below the length, so a buffer made of padding alone stays whole.
size_t unpaddedCountedLength(ByteView data, BlockPadding kind);

// What follows the first 00 from position 2 on in a block 00 02 ... (more than 4 bytes);
// nothing when the block is not of that shape.
std::optional<ByteView> pkcs1Payload(ByteView data);

} // namespace tessaline::hostlib::cryptofn
