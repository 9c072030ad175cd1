// DES, triple DES and AES in ECB, CBC and DESFire chaining, with the padding rules of each
// routine. The ciphertext or plaintext is written straight into the result buffer.
#include <cstring>
#include <optional>

#include "crypto/aes.h"
#include "crypto/block_modes.h"
#include "crypto/des.h"
#include "crypto_args.h"
#include "crypto_routines.h"
#include "padding.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using crypto::Direction;
using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

enum class Algorithm { Des, TripleDes, Aes128, Aes192, Aes256 };
// Cbc0 is CBC with eight (or sixteen) zero bytes as initial value; DesFire is the card's
// send (encrypt) and receive (decrypt) chaining.
enum class Mode { Ecb, Cbc, Cbc0, DesFire };

struct CipherRoutine {
    Algorithm algorithm;
    Mode mode;
    Direction direction;

    constexpr bool isAes() const { return algorithm >= Algorithm::Aes128; }
    constexpr size_t blockSize() const { return isAes() ? 16 : 8; }
    // A partial last block gets method-2 padding before the cipher runs (otherwise zero
    // bytes): every AES routine, and the triple-DES CBC and DESFire encoders.
    constexpr bool pads80() const {
        return isAes() ||
               (algorithm == Algorithm::TripleDes && mode != Mode::Ecb && direction == Direction::Encrypt);
    }
    // Method-2 padding is stripped from the result: always by the DES-family decoders, by
    // the AES decoders only after they padded a partial input themselves.
    constexpr bool strips80(bool inputWasPartial) const {
        return direction == Direction::Decrypt && (!isAes() || inputWasPartial);
    }
    // Parameters: key, [initial value,] data.
    constexpr int dataArg() const { return mode == Mode::Cbc || mode == Mode::DesFire ? 2 : 1; }
};

template <class Cipher>
void runMode(const Cipher& c, const CipherRoutine& r, ByteView iv, ByteView in, std::span<uint8_t> out) {
    if (r.mode == Mode::Ecb)
        crypto::ecbInto(c, r.direction, in, out);
    else
        crypto::cbcInto(c, r.direction, iv, in, out);
}

void runCipher(const CipherRoutine& r, ByteView key, ByteView iv, ByteView in, std::span<uint8_t> out) {
    using crypto::AesKeySize;
    switch (r.algorithm) {
    case Algorithm::Des:
        return runMode(crypto::DesKey(key), r, iv, in, out);
    case Algorithm::TripleDes:
        if (r.mode == Mode::DesFire) {
            const Bytes b = crypto::tripleDesFire(r.direction, key, iv, in);
            std::memcpy(out.data(), b.data(), b.size());
            return;
        }
        return runMode(crypto::TripleDesKey(key), r, iv, in, out);
    case Algorithm::Aes128:
        return runMode(crypto::AesKey(AesKeySize::Aes128, key), r, iv, in, out);
    case Algorithm::Aes192:
        return runMode(crypto::AesKey(AesKeySize::Aes192, key), r, iv, in, out);
    case Algorithm::Aes256:
        return runMode(crypto::AesKey(AesKeySize::Aes256, key), r, iv, in, out);
    }
}

template <CipherRoutine R> bool cipher(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView key = bufferView(a, 0);
    const ByteView iv = R.dataArg() == 2 ? bufferView(a, 1) : ByteView{};
    ByteView in = bufferView(a, R.dataArg());
    const size_t B = R.blockSize();
    const bool partial = in.size() % B != 0;
    // Only a partial input that needs method-2 padding is copied; everything else is read
    // in place (the modes complete a partial block with zero bytes themselves).
    Bytes padded;
    if (partial && R.pads80()) {
        padded = appendPadding(in, B, BlockPadding::Iso9797M2);
        in = padded;
    }
    resultBytes(a, crypto::paddedSize(in.size(), B), [&](std::span<uint8_t> out) {
        runCipher(R, key, iv, in, out);
        return R.strips80(partial) ? unpadded80Length(out) : out.size();
    });
    return true;
}

constexpr CipherRoutine enc(Algorithm a, Mode m) {
    return {a, m, Direction::Encrypt};
}
constexpr CipherRoutine dec(Algorithm a, Mode m) {
    return {a, m, Direction::Decrypt};
}
using A = Algorithm;
using M = Mode;

constexpr HostRoutine kRoutines[] = {
    {"function Encode3DESCBC(Des3Key,Des3Init,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::TripleDes, M::Cbc)>},
    {"function Encode3DESCBC0(Des3Key,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::TripleDes, M::Cbc0)>},
    {"function Decode3DESCBC(Des3Key,Des3Init,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::TripleDes, M::Cbc)>},
    {"function Decode3DESCBC0(Des3Key,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::TripleDes, M::Cbc0)>},
    {"function Encode3DESFire(Des3Key,Des3Init,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::TripleDes, M::DesFire)>},
    {"function Decode3DESFire(Des3Key,Des3Init,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::TripleDes, M::DesFire)>},
    {"function EncodeDESCBC(DesKey,DesInit,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::Des, M::Cbc)>},
    {"function EncodeDESCBC0(DesKey,Buffer:TVariantArray):TVariantArray;", cipher<enc(A::Des, M::Cbc0)>},
    {"function DecodeDESCBC(DesKey,DesInit,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::Des, M::Cbc)>},
    {"function DecodeDESCBC0(DesKey,Buffer:TVariantArray):TVariantArray;", cipher<dec(A::Des, M::Cbc0)>},
    {"function Encode3DESECB(Des3Key,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::TripleDes, M::Ecb)>},
    {"function Decode3DESECB(Des3Key,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::TripleDes, M::Ecb)>},
    {"function EncodeDESECB(DesKey,Buffer:TVariantArray):TVariantArray;", cipher<enc(A::Des, M::Ecb)>},
    {"function DecodeDESECB(DesKey,Buffer:TVariantArray):TVariantArray;", cipher<dec(A::Des, M::Ecb)>},
    {"function EncodeAES128ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<enc(A::Aes128, M::Ecb)>},
    {"function DecodeAES128ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<dec(A::Aes128, M::Ecb)>},
    {"function EncodeAES192ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<enc(A::Aes192, M::Ecb)>},
    {"function DecodeAES192ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<dec(A::Aes192, M::Ecb)>},
    {"function EncodeAES256ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<enc(A::Aes256, M::Ecb)>},
    {"function DecodeAES256ECB(AESKey,Buffer:TVariantArray):TVariantArray;", cipher<dec(A::Aes256, M::Ecb)>},
    {"function EncodeAES128CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::Aes128, M::Cbc)>},
    {"function DecodeAES128CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::Aes128, M::Cbc)>},
    {"function EncodeAES192CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::Aes192, M::Cbc)>},
    {"function DecodeAES192CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::Aes192, M::Cbc)>},
    {"function EncodeAES256CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<enc(A::Aes256, M::Cbc)>},
    {"function DecodeAES256CBC(AESKey,AESInit,Buffer:TVariantArray):TVariantArray;",
     cipher<dec(A::Aes256, M::Cbc)>},
};

} // namespace

std::span<const HostRoutine> cipherRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
