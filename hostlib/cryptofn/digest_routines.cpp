// CalcSHA1 ... CalcRIPEMD160: the whole buffer through one digest object.
#include "crypto/md2.h"
#include "crypto/md5.h"
#include "crypto/ripemd160.h"
#include "crypto/sha1.h"
#include "crypto/sha256.h"
#include "crypto/sha512.h"
#include "crypto_args.h"
#include "crypto_routines.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

template <class Hash> bool digest(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    Hash h;
    h.Update(bufferView(a, 0));
    resultBytes(a, uint64_t(h.GetDigestSize()), [&](std::span<uint8_t> out) {
        h.Finalize(out);
        return out.size();
    });
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"function CalcSHA1(Buffer:TVariantArray):TVariantArray;", digest<crypto::TSHA1>},
    {"function CalcSHA256(Buffer:TVariantArray):TVariantArray;", digest<crypto::TSHA256>},
    {"function CalcSHA512(Buffer:TVariantArray):TVariantArray;", digest<crypto::TSHA512>},
    {"function CalcMD2(Buffer:TVariantArray):TVariantArray;", digest<crypto::TMD2>},
    {"function CalcMD5(Buffer:TVariantArray):TVariantArray;", digest<crypto::TMD5>},
    {"function CalcRIPEMD160(Buffer:TVariantArray):TVariantArray;", digest<crypto::TRIPEMD160>},
};

} // namespace

std::span<const HostRoutine> digestRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
