#pragma once
// TBits: a growable array of bits.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

class TBits : public TObject {
public:
    // The largest size: enough for any script use, small enough not to exhaust memory.
    static constexpr LongInt kMaxBits = 1 << 28;

    std::string ClassName() const override { return "TBits"; }
    LongInt Size() const { return size_; }
    // New bits are false. A size outside 0..kMaxBits raises ExceptionError "Bits index
    // out of range".
    void SetSize(LongInt size);
    // Reading outside 0..Size-1 raises; writing past the end grows the set.
    bool Bits(LongInt index) const;
    void SetBit(LongInt index, bool value);
    // The index of the first false bit, or Size when every bit is set.
    LongInt OpenBit() const;

private:
    std::vector<uint64_t> words_;
    LongInt size_ = 0;
};

} // namespace tessaline::engine::stdlib
