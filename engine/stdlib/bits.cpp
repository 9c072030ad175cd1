/*
 * Packs bits into 64-bit words, with bit i at position i % 64 of word i / 64. SetSize keeps the
 * unused high bits of the last word at zero, and both growing and OpenBit rely on that.
 */
#include "engine/stdlib/bits.h"

#include <bit>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {
[[noreturn]] void bitsError() {
    throw ExceptionError("Bits index out of range");
}
} // namespace

void TBits::SetSize(LongInt size) {
    if (size < 0 || size > kMaxBits) bitsError();
    // Rounds up to whole words: 64 bits take one word, 65 take two.
    words_.resize((static_cast<size_t>(size) + 63) / 64, 0);
    // Clear the bits beyond the new size so that growing again yields false bits.
    if (size % 64 != 0) words_.back() &= (uint64_t{1} << (size % 64)) - 1;
    size_ = size;
}

bool TBits::Bits(LongInt index) const {
    if (index < 0 || index >= size_) bitsError();
    return (words_[static_cast<size_t>(index) / 64] >> (index % 64)) & 1;
}

void TBits::SetBit(LongInt index, bool value) {
    if (index < 0) bitsError();
    if (index >= size_) SetSize(index + 1);
    uint64_t& w = words_[static_cast<size_t>(index) / 64];
    const uint64_t mask = uint64_t{1} << (index % 64);
    w = value ? (w | mask) : (w & ~mask);
}

LongInt TBits::OpenBit() const {
    for (size_t i = 0; i < words_.size(); ++i) {
        if (words_[i] == ~uint64_t{0}) continue;
        // The trailing ones give the first zero's position. With three bits, all set, the word is
        // 7 and the result 3, which equals Size.
        const LongInt bit = static_cast<LongInt>(i * 64) + std::countr_one(words_[i]);
        return bit < size_ ? bit : size_;
    }
    return size_;
}

} // namespace tessaline::engine::stdlib
