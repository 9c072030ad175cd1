// ECCalcPoint, ECAddPoint, GetASN1ObjectData and DecodeECParameters over crypto/ec_point.h
// and crypto/der.h.
#include "crypto/der.h"
#include "crypto/ec_point.h"
#include "crypto_args.h"
#include "crypto_routines.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// Operands beyond this many significant bytes (8192 bits; the largest curves in use have
// 521) are refused: both coordinates become empty buffers, which no computed point is
// (zero is the single byte 00). A point multiplication on megabyte numbers would run for
// hours with the script unable to stop it.
constexpr size_t kMaxEcOperandBytes = 1024;

bool operandsFit(std::initializer_list<ByteView> operands) {
    for (ByteView v : operands)
        if (significantLength(v) > kMaxEcOperandBytes) return false;
    return true;
}

// A var argument's bytes as an owned copy: the routine replaces the variable afterwards.
Bytes ownedBuffer(const HostArgs& a, int n) {
    const ByteView v = bufferView(a, n);
    return Bytes(v.begin(), v.end());
}

// (X, Y) := X1 * (X, Y) on the curve with coefficient a over the field of Order.
bool ecCalcPoint(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    Bytes x = ownedBuffer(a, 0), y = ownedBuffer(a, 1);
    if (operandsFit({x, y, bufferView(a, 2), bufferView(a, 3), bufferView(a, 4)}))
        crypto::ECCalcPoint(x, y, bufferView(a, 2), bufferView(a, 3), bufferView(a, 4));
    else
        x.clear(), y.clear();
    setBufferVar(a, 0, x);
    setBufferVar(a, 1, y);
    return true;
}

// (X1, Y1) := (X1, Y1) + (X2, Y2).
bool ecAddPoint(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    Bytes x = ownedBuffer(a, 0), y = ownedBuffer(a, 1);
    if (operandsFit({x, y, bufferView(a, 2), bufferView(a, 3), bufferView(a, 4), bufferView(a, 5)}))
        crypto::ECAddPoint(x, y, bufferView(a, 2), bufferView(a, 3), bufferView(a, 4), bufferView(a, 5));
    else
        x.clear(), y.clear();
    setBufferVar(a, 0, x);
    setBufferVar(a, 1, y);
    return true;
}

bool getAsn1ObjectData(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    setResult(a, crypto::GetASN1ObjectData(bufferView(a, 0), bufferView(a, 1)));
    return true;
}

bool decodeEcParameters(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    crypto::ECParameters p;
    const bool ok = crypto::DecodeECParameters(bufferView(a, 0), p);
    setBufferVar(a, 1, p.Order);
    setBufferVar(a, 2, p.GX);
    setBufferVar(a, 3, p.GY);
    setBufferVar(a, 4, p.A);
    setBufferVar(a, 5, p.B);
    a.ResultBool(ok);
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"procedure ECCalcPoint(var X,Y:TVariantArray;Order,a,X1:TVariantArray);", ecCalcPoint},
    {"procedure ECAddPoint(var X1,Y1:TVariantArray;Order,a,X2,Y2:TVariantArray);", ecAddPoint},
    {"function GetASN1ObjectData(Buffer,OID:TVariantArray):TVariantArray;", getAsn1ObjectData},
    {"function DecodeECParameters(Buffer:TVariantArray;var Order,GX,GY,A,B:TVariantArray):boolean;",
     decodeEcParameters},
};

} // namespace

std::span<const HostRoutine> ecRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
