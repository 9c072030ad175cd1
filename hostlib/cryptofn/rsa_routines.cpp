// CalcRSA and GenerateRSAKeyPair over crypto/rsa.h.
#include "crypto/rsa.h"
#include "crypto_args.h"
#include "crypto_routines.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// Moduli and exponents beyond this many significant bytes (twice the largest key the
// generator makes) are refused with an empty result: a modular exponentiation on them
// would run for hours with the script unable to stop it.
constexpr size_t kMaxRsaOperandBytes = 2 * crypto::kMaxRsaBits / 8;

// Buffer ^ Exponent mod Modulus, left-padded with zero bytes to the length of Buffer; a
// value that needs more bytes than Buffer has is returned whole.
bool calcRsa(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView data = bufferView(a, 0), exponent = bufferView(a, 1), modulus = bufferView(a, 2);
    if (significantLength(exponent) > kMaxRsaOperandBytes ||
        significantLength(modulus) > kMaxRsaOperandBytes) {
        setResult(a, {});
        return true;
    }
    setResult(a, crypto::rsaTransform(data, exponent, modulus));
    return true;
}

// Bits outside 512 .. 8192 give three empty buffers.
bool generateRsaKeyPair(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    const crypto::RsaKeyPair pair = crypto::GenerateRSAKeyPair(a.Int(0));
    setBufferVar(a, 1, pair.PublicModulus);
    setBufferVar(a, 2, pair.PublicExponent);
    setBufferVar(a, 3, pair.PrivateExponent);
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"function CalcRSA(Buffer,Exponent,Modulus:TVariantArray):TVariantArray;", calcRsa},
    {"procedure GenerateRSAKeyPair(Bits:integer;var "
     "PublicModulus,PublicExponent,PrivateExponent:TVariantArray);",
     generateRsaKeyPair},
};

} // namespace

std::span<const HostRoutine> rsaRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
