/*
 * Answers page reads and the two-step triple-DES authentication that arrive in part 3 pass-through
 * APDUs. process() unwraps the command and chooses by its first byte; an APDU of another kind or
 * an unknown command gives nullopt. authenticateStart() must come before authenticateFinish(),
 * since it leaves the challenge and its cryptogram that the second step needs for the check and
 * for the CBC chain. The second step clears both whatever its result, so a challenge serves for
 * one attempt.
 */
#include "ultralight_c_applet.h"

#include <algorithm>

#include "crypto/des.h"
#include "pass_through.h"
#include "rotation.h"

namespace tessaline::simulator {

using crypto::Direction;

UltralightCApplet::UltralightCApplet(ByteVector key, std::span<const uint8_t> uid, RandomSource random)
    : key_(std::move(key)), random_(std::move(random)) {
    // Pages 0-2: UID0-2, BCC0 = 88 ^ UID0 ^ UID1 ^ UID2, UID3-6, BCC1 = UID3 ^ .. ^ UID6.
    uint8_t u[7] = {};
    // A UID shorter than 7 bytes leaves the rest of u at zero, and a longer one is cut: a 4-byte
    // UID gives page 1 as UID3 00 00 00.
    std::copy_n(uid.begin(), std::min<size_t>(uid.size(), 7), u);
    pages_[0] = {u[0], u[1], u[2], uint8_t(0x88 ^ u[0] ^ u[1] ^ u[2])};
    pages_[1] = {u[3], u[4], u[5], u[6]};
    pages_[2] = {uint8_t(u[3] ^ u[4] ^ u[5] ^ u[6]), 0x48, 0x00, 0x00};
    pages_[0x2A] = {0x30, 0x00, 0x00, 0x00}; // AUTH0: no page needs authentication
    // The key pages (2C-2F) are never read back, so the key stays in key_ only.
}

void UltralightCApplet::reset() {
    rndB_.clear();
    ekRndB_.clear();
    authenticated_ = false;
}

std::optional<ByteVector> UltralightCApplet::process(std::span<const uint8_t> apdu) {
    auto command = passThroughCommand(apdu, PassThrough::Iso14443Part3);
    if (!command) return std::nullopt;
    switch ((*command)[0]) {
    case 0x30:
        return read(*command);
    case 0x1A:
        return authenticateStart(*command);
    case 0xAF:
        return authenticateFinish(*command);
    default:
        return std::nullopt;
    }
}

ByteVector UltralightCApplet::read(std::span<const uint8_t> command) const {
    if (command.size() != 2 || command[1] >= kPages) return passThroughNoAnswer();
    ByteVector out;
    for (size_t i = 0; i < 4; ++i) {
        // A read at 2E covers pages 2E, 2F, 00 and 01; the first two are key pages and come out as
        // zeros.
        const size_t page = (command[1] + i) % kPages;
        if (page >= kFirstKeyPage)
            out.insert(out.end(), 4, 0x00);
        else
            out.insert(out.end(), pages_[page].begin(), pages_[page].end());
    }
    return passThroughAnswer(out);
}

std::optional<ByteVector> UltralightCApplet::authenticateStart(std::span<const uint8_t> command) {
    // A new start ends an earlier authentication, even when the command is then refused.
    reset();
    if (command.size() != 2 || command[1] != 0x00) return passThroughNoAnswer();
    rndB_.assign(8, 0);
    random_(rndB_);
    ekRndB_ = crypto::tripleDesCbc(Direction::Encrypt, key_, {}, rndB_);
    ByteVector out{0xAF};
    out.insert(out.end(), ekRndB_.begin(), ekRndB_.end());
    return passThroughAnswer(out);
}

std::optional<ByteVector> UltralightCApplet::authenticateFinish(std::span<const uint8_t> command) {
    if (rndB_.empty() || command.size() != 17) {
        reset();
        return passThroughNoAnswer();
    }
    const auto message = command.subspan(1);
    const ByteVector plain = crypto::tripleDesCbc(Direction::Decrypt, key_, ekRndB_, message);
    const ByteVector expected = rotateLeftOneByte(rndB_);
    if (!std::equal(expected.begin(), expected.end(), plain.begin() + 8)) {
        reset();
        return passThroughNoAnswer();
    }
    const ByteVector rndA(plain.begin(), plain.begin() + 8);
    const ByteVector reply =
        crypto::tripleDesCbc(Direction::Encrypt, key_, message.subspan(8), rotateLeftOneByte(rndA));
    // This must precede the next line, because reset() also clears authenticated_.
    reset();
    authenticated_ = true;
    ByteVector out{0x00};
    out.insert(out.end(), reply.begin(), reply.end());
    return passThroughAnswer(out);
}

} // namespace tessaline::simulator
