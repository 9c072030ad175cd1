// CalcXOR8, CalcSUM8 and the CRC routines, each with the byte order of its result.
#include "crc.h"
#include "crypto_args.h"
#include "crypto_routines.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// 0x1234 becomes the bytes 12 34.
void result16HighFirst(HostArgs& a, uint16_t v) {
    const uint8_t out[] = {uint8_t(v >> 8), uint8_t(v)};
    setResult(a, out);
}
// 0x1234 becomes the bytes 34 12.
void result16LowFirst(HostArgs& a, uint16_t v) {
    const uint8_t out[] = {uint8_t(v), uint8_t(v >> 8)};
    setResult(a, out);
}
void result32(HostArgs& a, uint32_t v, bool lowFirst) {
    uint8_t out[4];
    if (lowFirst)
        crypto::storeLe32(out, v);
    else
        crypto::storeBe32(out, v);
    setResult(a, out);
}

// The checksum is a template argument, so each instantiation is a plain function that fits the
// routine table. For the bytes FF 02, xor8 gives FD and sum8 gives 01, as the carry is lost.
template <uint8_t (*Sum)(ByteView)> bool byteSum(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const uint8_t v = Sum(bufferView(a, 0));
    setResult(a, {&v, 1});
    return true;
}

// The register starts at 0 with no final XOR, so an empty buffer gives 00 00.
bool calcCrc16(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    result16HighFirst(a, crc16Arc(bufferView(a, 0)));
    return true;
}

bool calcCrc16Ccitt(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    // The script supplies the start value, cut to 16 bits. With an empty buffer it comes back
    // unchanged, high byte first.
    result16HighFirst(a, crc16Ccitt(bufferView(a, 0), uint16_t(a.UInt(1))));
    return true;
}

// The ISO/IEC 14443-3 CRCs go on the air least significant byte first.
template <uint16_t (*Crc)(ByteView)>
bool calcCrc14443(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    // An empty buffer gives 63 63 for type A, the bare start value, and 00 00 for type B, whose
    // final XOR cancels its start value.
    result16LowFirst(a, Crc(bufferView(a, 0)));
    return true;
}

bool calcCrc32(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    // The complement is the final XOR with FFFFFFFF that crc32Register leaves to its callers.
    result32(a, ~crc32Register(bufferView(a, 0)), false);
    return true;
}

bool calcCrc32Ex(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const uint32_t r = crc32Register(bufferView(a, 0));
    // Argument 1 selects the final XOR and argument 2 the low-byte-first order. True and false
    // give the same result as CalcCRC32, false and true the same as CalcCRC32DESFire.
    result32(a, a.Bool(1) ? ~r : r, a.Bool(2));
    return true;
}

// DESFire cards leave out the final XOR and send the CRC least significant byte first.
bool calcCrc32DESFire(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    result32(a, crc32Register(bufferView(a, 0)), true);
    return true;
}

// Pairs each script declaration with its handler. Handlers read arguments by index, counted from 0
// in declaration order, so reordering parameters here means changing the handler too.
constexpr HostRoutine kRoutines[] = {
    {"function CalcXOR8(Buffer:TVariantArray):TVariantArray;", byteSum<xor8>},
    {"function CalcSUM8(Buffer:TVariantArray):TVariantArray;", byteSum<sum8>},
    {"function CalcCRC16(Buffer:TVariantArray):TVariantArray;", calcCrc16},
    {"function CalcCRC16CCITT(Buffer:TVariantArray;Init:Word):TVariantArray;", calcCrc16Ccitt},
    {"function CalcCRC14443A(Buffer:TVariantArray):TVariantArray;", calcCrc14443<crc14443A>},
    {"function CalcCRC14443B(Buffer:TVariantArray):TVariantArray;", calcCrc14443<crc14443B>},
    {"function CalcCRC32(Buffer:TVariantArray):TVariantArray;", calcCrc32},
    {"function CalcCRC32Ex(Buffer:TVariantArray;FinalXOR,ReverseCRC:boolean):TVariantArray;", calcCrc32Ex},
    {"function CalcCRC32DESFire(Buffer:TVariantArray):TVariantArray;", calcCrc32DESFire},
};

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run.
std::span<const HostRoutine> checksumRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
