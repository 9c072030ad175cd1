#include "bit_routines.h"

#include <bit>

#include "bit_ops.h"
#include "buffer_arith.h"
#include "engine/vm/errors.h"
#include "hostlib/buffers/buffer_args.h"

namespace tessaline::hostlib {

namespace {

template <BitCombine Op> void combine(HostArgs& a) {
    resultBytes(a, CombineBuffers(bufferView(a, 0), bufferView(a, 1), Op));
}

void notBuffer(HostArgs& a) {
    resultBytes(a, NotBytes(bufferView(a, 0)));
}

// The single-bit forms take no count; the N forms read it from parameter 1.
template <std::string (*Op)(Bytes, int64_t), bool WithCount> void shift(HostArgs& a) {
    resultBytes(a, Op(bufferView(a, 0), WithCount ? a.Int(1) : 1));
}

void countBits(HostArgs& a) {
    a.ResultInt(CountBits(bufferView(a, 0)));
}
void countBitsInt(HostArgs& a) {
    a.ResultInt(std::popcount(static_cast<uint64_t>(a.Int64(0))));
}

// The Base parameter of the width arithmetic: 0 gives the empty buffer; a negative one is a
// range error for the sum and the difference and the empty buffer otherwise.
template <bool NegativeFails> bool usableBase(HostArgs& a, int n) {
    const int32_t base = a.Int(n);
    if (base < 0 && NegativeFails) engine::throwVm(engine::ExecError::ErOutOfRange);
    if (base > 0) return true;
    resultBytes(a, Bytes{});
    return false;
}

void negBuffer(HostArgs& a) {
    if (usableBase<false>(a, 1)) resultBytes(a, NegateWidth(bufferView(a, 0), a.Int(1)));
}
void addBuffers(HostArgs& a) {
    if (usableBase<true>(a, 2)) resultBytes(a, AddWidth(bufferView(a, 0), bufferView(a, 1), a.Int(2)));
}
void subBuffers(HostArgs& a) {
    if (usableBase<true>(a, 2)) resultBytes(a, SubtractWidth(bufferView(a, 0), bufferView(a, 1), a.Int(2)));
}
void mulBuffers(HostArgs& a) {
    if (usableBase<false>(a, 2)) resultBytes(a, MultiplyWidth(bufferView(a, 0), bufferView(a, 1), a.Int(2)));
}
void divBuffers(HostArgs& a) {
    resultBytes(a, Divide(bufferView(a, 0), bufferView(a, 1)));
}
void modBuffers(HostArgs& a) {
    resultBytes(a, Remainder(bufferView(a, 0), bufferView(a, 1)));
}
void invModBuffer(HostArgs& a) {
    resultBytes(a, InverseModulo(bufferView(a, 0), bufferView(a, 1)));
}
// Operands past the exponentiation's size give the empty buffer.
void powModBuffer(HostArgs& a) {
    resultBytes(a, PowerModulo(bufferView(a, 0), bufferView(a, 1), bufferView(a, 2)).value_or(std::string()));
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function XorBuffers(Buffer1,Buffer2:TVariantArray):TVariantArray;",
     hostFunction<combine<BitCombine::Xor>>},
    {"function OrBuffers(Buffer1,Buffer2:TVariantArray):TVariantArray;",
     hostFunction<combine<BitCombine::Or>>},
    {"function AndBuffers(Buffer1,Buffer2:TVariantArray):TVariantArray;",
     hostFunction<combine<BitCombine::And>>},
    {"function NotBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<notBuffer>},
    {"function ShlBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<shift<ShiftLeft, false>>},
    {"function ShlBufferN(Buffer:TVariantArray;Count:integer):TVariantArray;",
     hostFunction<shift<ShiftLeft, true>>},
    {"function ShrBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<shift<ShiftRight, false>>},
    {"function ShrBufferN(Buffer:TVariantArray;Count:integer):TVariantArray;",
     hostFunction<shift<ShiftRight, true>>},
    {"function RolBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<shift<RotateLeft, false>>},
    {"function RolBufferN(Buffer:TVariantArray;Count:integer):TVariantArray;",
     hostFunction<shift<RotateLeft, true>>},
    {"function RorBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<shift<RotateRight, false>>},
    {"function RorBufferN(Buffer:TVariantArray;Count:integer):TVariantArray;",
     hostFunction<shift<RotateRight, true>>},
    {"function CountBitsInt(Value:Int64):integer;", hostFunction<countBitsInt>},
    {"function CountBits(Buffer:TVariantArray):integer;", hostFunction<countBits>},
    {"function NegBuffer(Buffer:TVariantArray;Base:integer):TVariantArray;", hostFunction<negBuffer>},
    {"function AddBuffers(Buffer1,Buffer2:TVariantArray;Base:integer):TVariantArray;",
     hostFunction<addBuffers>},
    {"function SubBuffers(Buffer1,Buffer2:TVariantArray;Base:integer):TVariantArray;",
     hostFunction<subBuffers>},
    {"function MulBuffers(Buffer1,Buffer2:TVariantArray;Base:integer):TVariantArray;",
     hostFunction<mulBuffers>},
    {"function DivBuffers(Buffer1,Buffer2:TVariantArray):TVariantArray;", hostFunction<divBuffers>},
    {"function ModBuffers(Buffer1,Buffer2:TVariantArray):TVariantArray;", hostFunction<modBuffers>},
    {"function InvModBuffer(Buffer,Modulus:TVariantArray):TVariantArray;", hostFunction<invModBuffer>},
    {"function PowModBuffer(Buffer,Exponent,Modulus:TVariantArray):TVariantArray;",
     hostFunction<powModBuffer>},
};

} // namespace

std::span<const HostRoutine> bitRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
