#include "crc.h"

#include <array>

namespace tessaline::hostlib::cryptofn {

namespace {

// The byte-wise table of a reflected CRC: entry i is the register after shifting i in.
template <class Reg> constexpr std::array<Reg, 256> reflectedTable(Reg polynomial) {
    std::array<Reg, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        Reg r = Reg(i);
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? Reg((r >> 1) ^ polynomial) : Reg(r >> 1);
        t[i] = r;
    }
    return t;
}

constexpr auto kCrc32Table = reflectedTable<uint32_t>(0xEDB88320u);
constexpr auto kCrcA001Table = reflectedTable<uint16_t>(0xA001);
constexpr auto kCrc8408Table = reflectedTable<uint16_t>(0x8408);

} // namespace

uint8_t xor8(crypto::ByteView data) {
    uint8_t x = 0;
    for (uint8_t b : data)
        x ^= b;
    return x;
}

uint8_t sum8(crypto::ByteView data) {
    uint8_t s = 0;
    for (uint8_t b : data)
        s = uint8_t(s + b);
    return s;
}

uint16_t crc16Reflected(crypto::ByteView data, uint16_t polynomial, uint16_t init, uint16_t finalXor) {
    const std::array<uint16_t, 256>* table = polynomial == 0xA001   ? &kCrcA001Table
                                             : polynomial == 0x8408 ? &kCrc8408Table
                                                                    : nullptr;
    uint16_t r = init;
    for (uint8_t b : data) {
        if (table) {
            r = uint16_t((r >> 8) ^ (*table)[(r ^ b) & 0xFF]);
            continue;
        }
        r ^= b;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? uint16_t((r >> 1) ^ polynomial) : uint16_t(r >> 1);
    }
    return uint16_t(r ^ finalXor);
}

uint16_t crc16Ccitt(crypto::ByteView data, uint16_t init) {
    // The byte-wise form of the non-reflected 1021 CRC: swap the register's bytes, XOR the
    // data byte into the low byte, then fold the low byte's bits back in at their positions.
    uint16_t r = init;
    for (uint8_t b : data) {
        r = uint16_t((r >> 8) | (r << 8));
        r ^= b;
        r ^= uint16_t((r & 0xFF) >> 4);
        r ^= uint16_t(r << 12);
        r ^= uint16_t((r & 0xFF) << 5);
    }
    return r;
}

uint32_t crc32Register(crypto::ByteView data) {
    uint32_t r = 0xFFFFFFFFu;
    for (uint8_t b : data)
        r = (r >> 8) ^ kCrc32Table[(r ^ b) & 0xFF];
    return r;
}

} // namespace tessaline::hostlib::cryptofn
