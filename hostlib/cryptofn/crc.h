#pragma once
// The checksums behind CalcXOR8, CalcSUM8 and the CalcCRC routines, as register values;
// each routine decides the byte order of its result.
#include <cstdint>

#include "crypto/bytes.h"

namespace tessaline::hostlib::cryptofn {

uint8_t xor8(crypto::ByteView data);
uint8_t sum8(crypto::ByteView data);

// Reflected CRC-16 (shift right) with the reflected polynomial, initial value and final XOR.
uint16_t crc16Reflected(crypto::ByteView data, uint16_t polynomial, uint16_t init, uint16_t finalXor);
// CRC-16 with polynomial 1021, most significant bit first, no final XOR (CCITT).
uint16_t crc16Ccitt(crypto::ByteView data, uint16_t init);

// The parameter sets the routines name.
inline uint16_t crc16Arc(crypto::ByteView d) {
    return crc16Reflected(d, 0xA001, 0x0000, 0x0000);
}
inline uint16_t crc14443A(crypto::ByteView d) {
    return crc16Reflected(d, 0x8408, 0x6363, 0x0000);
}
inline uint16_t crc14443B(crypto::ByteView d) {
    return crc16Reflected(d, 0x8408, 0xFFFF, 0xFFFF);
}

// CRC-32 of ISO 3309 / IEEE 802.3 (reflected EDB88320, initial value FFFFFFFF) before
// the final XOR with FFFFFFFF, which the caller applies or not.
uint32_t crc32Register(crypto::ByteView data);

} // namespace tessaline::hostlib::cryptofn
