// The DES, triple-DES and AES MAC routines: retail MAC, triple-DES CBC-MACs, CMACs.
#include "cbc_mac.h"
#include "crypto/aes.h"
#include "crypto/des.h"
#include "crypto_args.h"
#include "crypto_routines.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// The message's whole blocks and then its last partial block, completed with zero bytes
// (an aligned or empty message gets no extra block).
template <class Cipher> void cbcMacZeroPadded(const Cipher& c, uint8_t* chain, ByteView msg) {
    constexpr size_t B = Cipher::kBlockSize;
    const size_t whole = msg.size() / B, tail = msg.size() % B;
    cbcMacBlocks(c, chain, msg.data(), whole);
    if (!tail) return;
    uint8_t last[B] = {};
    std::memcpy(last, msg.data() + whole * B, tail);
    cbcMacBlocks(c, chain, last, 1);
}

// ISO/IEC 9797-1 MAC algorithm 3 (retail MAC) with padding method 2 and the caller's
// initial value: CBC under K1, then the last value decrypted under K2 and encrypted under K1.
bool calcRetailMac(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const auto key = crypto::fitted<16>(bufferView(a, 0));
    const crypto::DesKey k1(ByteView(key).first(8)), k2(ByteView(key).subspan(8));
    auto chain = crypto::fitted<8>(bufferView(a, 1));
    const ByteView msg = bufferView(a, 2);
    const size_t whole = msg.size() / 8, tail = msg.size() % 8;
    cbcMacBlocks(k1, chain.data(), msg.data(), whole);
    uint8_t last[8] = {};
    if (tail) std::memcpy(last, msg.data() + whole * 8, tail);
    last[tail] = 0x80; // method 2 always adds at least the byte 80
    cbcMacBlocks(k1, chain.data(), last, 1);
    k2.decryptBlocks(chain.data(), chain.data(), 1);
    k1.encryptBlocks(chain.data(), chain.data(), 1);
    setResult(a, chain);
    return true;
}

// Triple-DES CBC-MAC, zero padding, zero initial value; the first 4 bytes.
bool calcMacTdes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const crypto::TripleDesKey key(bufferView(a, 0));
    std::array<uint8_t, 8> chain{};
    cbcMacZeroPadded(key, chain.data(), bufferView(a, 1));
    setResult(a, ByteView(chain).first(4));
    return true;
}

// Triple-DES CBC-MAC, zero padding, the caller's initial value (ISO/IEC 9797-1 algorithm 1).
bool calcCmacTdes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const crypto::TripleDesKey key(bufferView(a, 0));
    auto chain = crypto::fitted<8>(bufferView(a, 1));
    cbcMacZeroPadded(key, chain.data(), bufferView(a, 2));
    setResult(a, chain);
    return true;
}

bool calcCmacDes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const crypto::DesKey key(bufferView(a, 0));
    setResult(a, cmac(key, 0x1B, bufferView(a, 1), bufferView(a, 2)));
    return true;
}

std::array<uint8_t, 16> cmacAes(const HostArgs& a) {
    const crypto::AesKey key(crypto::AesKeySize::Aes128, bufferView(a, 0));
    return cmac(key, 0x87, bufferView(a, 1), bufferView(a, 2));
}

bool calcCmacAes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    setResult(a, cmacAes(a));
    return true;
}

// DESFire EV1 sends the first half of the AES CMAC.
bool calcCmacDesfire(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const auto mac = cmacAes(a);
    setResult(a, ByteView(mac).first(8));
    return true;
}

// MIFARE Plus sends the odd-indexed bytes of the AES CMAC.
bool calcCmacMfplus(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const auto mac = cmacAes(a);
    uint8_t out[8];
    for (size_t i = 0; i < 8; ++i)
        out[i] = mac[2 * i + 1];
    setResult(a, out);
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"function CalcMAC(MacKey,MacInit,Buffer:TVariantArray):TVariantArray;", calcRetailMac},
    {"function CalcRetailMAC(MacKey,MacInit,Buffer:TVariantArray):TVariantArray;", calcRetailMac},
    {"function CalcMACTDES(MacKey,Buffer:TVariantArray):TVariantArray;", calcMacTdes},
    {"function CalcCMACTDES(CMacKey,CMacInit,Buffer:TVariantArray):TVariantArray;", calcCmacTdes},
    {"function CalcCMACDES(CMacKey,CMacInit,Buffer:TVariantArray):TVariantArray;", calcCmacDes},
    {"function CalcCMACAES(CMacKey,CMacInit,Buffer:TVariantArray):TVariantArray;", calcCmacAes},
    {"function CalcCMACDESFire(CMacKey,CMacInit,Buffer:TVariantArray):TVariantArray;", calcCmacDesfire},
    {"function CalcCMACMFPlus(CMacKey,CMacInit,Buffer:TVariantArray):TVariantArray;", calcCmacMfplus},
};

} // namespace

std::span<const HostRoutine> macRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
