#pragma once
// An Ultralight C card behind the reader pass-through: 48 pages of 4 bytes, READ (30,
// four pages from an address, wrapping at the end; the key pages read as zeros) and the
// triple-DES authentication:
//   1A 00            -> AF, E(RndB)                     (CBC, zero initial value)
//   AF E(RndA||RndB') -> 00, E(RndA')                    (CBC chained: E(RndB), then the
//                                                          last block of the reader's message)
// where ' is rotation left by one byte. A reader that fails the check gets no answer.
#include <array>
#include <optional>

#include "card_applet.h"
#include "random_source.h"

namespace tessaline::simulator {

class UltralightCApplet : public CardApplet {
public:
    static constexpr size_t kPages = 48;
    static constexpr size_t kFirstKeyPage = 0x2C;

    // key: the 16-byte two-key triple-DES key (K1 first); the UID's 7 bytes fill pages 0-2.
    UltralightCApplet(ByteVector key, std::span<const uint8_t> uid, RandomSource random);

    std::optional<ByteVector> process(std::span<const uint8_t> command) override;
    void reset() override;

    bool authenticated() const { return authenticated_; }
    void writePage(size_t page, std::array<uint8_t, 4> bytes) { pages_[page % kPages] = bytes; }

private:
    ByteVector read(std::span<const uint8_t> command) const;
    std::optional<ByteVector> authenticateStart(std::span<const uint8_t> command);
    std::optional<ByteVector> authenticateFinish(std::span<const uint8_t> command);

    ByteVector key_;
    RandomSource random_;
    std::array<std::array<uint8_t, 4>, kPages> pages_{};
    ByteVector rndB_, ekRndB_;
    bool authenticated_ = false;
};

} // namespace tessaline::simulator
