// AdjustParity*, AppendPadding* and RemovePadding*: the routines over padding.h.
#include <bit>

#include "crypto_args.h"
#include "crypto_routines.h"
#include "padding.h"

namespace tessaline::hostlib::cryptofn {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// Bit 0 of each byte becomes whatever gives the byte an odd (or even) number of 1 bits.
template <bool Odd> bool adjustParity(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView in = bufferView(a, 0);
    resultBytes(a, in.size(), [&](std::span<uint8_t> out) {
        for (size_t i = 0; i < in.size(); ++i) {
            const bool odd = std::popcount(in[i]) & 1;
            out[i] = odd == Odd ? in[i] : uint8_t(in[i] ^ 1);
        }
        return in.size();
    });
    return true;
}

template <BlockPadding Kind> bool appendBlockPadding(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const size_t blockSize = checkedBlockSize(a.Int(1));
    const ByteView in = bufferView(a, 0);
    const auto length = paddedLength(in.size(), blockSize, kMaxResultBytes);
    if (!length) {
        setResult(a, {});
        return true;
    }
    resultBytes(a, *length, [&](std::span<uint8_t> out) {
        writePadded(in, Kind, out);
        return out.size();
    });
    return true;
}

bool appendPaddingPkcs1Routine(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const int32_t blockSize = a.Int(1);
    if (uint64_t(blockSize) > kMaxResultBytes) { // negative sizes too: nothing fits
        setResult(a, {});
        return true;
    }
    setResult(a, appendPaddingPkcs1(bufferView(a, 0), blockSize));
    return true;
}

// Result: the buffer without its padding (a copy); WasPadded (var, parameter 1): whether
// padding was found and removed.
void setUnpadded(HostArgs& a, ByteView in, size_t keep) {
    setResult(a, in.first(keep));
    a.SetBool(1, keep < in.size());
}

bool removePadding80(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView in = bufferView(a, 0);
    setUnpadded(a, in, unpadded80Length(in));
    return true;
}

template <BlockPadding Kind>
bool removeCountedPadding(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView in = bufferView(a, 0);
    setUnpadded(a, in, unpaddedCountedLength(in, Kind));
    return true;
}

bool removePaddingPkcs1(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const ByteView in = bufferView(a, 0);
    const auto payload = pkcs1Payload(in);
    setResult(a, payload ? *payload : in);
    a.SetBool(1, payload.has_value());
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"function AdjustParityOdd(Buffer:TVariantArray):TVariantArray;", adjustParity<true>},
    {"function AdjustParityEven(Buffer:TVariantArray):TVariantArray;", adjustParity<false>},
    {"function AppendPadding00(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendBlockPadding<BlockPadding::Zeros>},
    {"function AppendPadding80(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendBlockPadding<BlockPadding::Iso9797M2>},
    {"function AppendPaddingZeroLen(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendBlockPadding<BlockPadding::AnsiX923>},
    {"function AppendPaddingRndLen(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendBlockPadding<BlockPadding::Iso10126>},
    {"function AppendPaddingLen(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendBlockPadding<BlockPadding::Pkcs7>},
    {"function AppendPaddingPKCS1(Buffer:TVariantArray;BlockSize:integer):TVariantArray;",
     appendPaddingPkcs1Routine},
    {"function RemovePadding80(Buffer:TVariantArray;var WasPadded:boolean):TVariantArray;", removePadding80},
    {"function RemovePaddingZeroLen(Buffer:TVariantArray;var WasPadded:boolean):TVariantArray;",
     removeCountedPadding<BlockPadding::AnsiX923>},
    {"function RemovePaddingRndLen(Buffer:TVariantArray;var WasPadded:boolean):TVariantArray;",
     removeCountedPadding<BlockPadding::Iso10126>},
    {"function RemovePaddingLen(Buffer:TVariantArray;var WasPadded:boolean):TVariantArray;",
     removeCountedPadding<BlockPadding::Pkcs7>},
    {"function RemovePaddingPKCS1(Buffer:TVariantArray;var WasPadded:boolean):TVariantArray;",
     removePaddingPkcs1},
};

} // namespace

std::span<const HostRoutine> paddingRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib::cryptofn
