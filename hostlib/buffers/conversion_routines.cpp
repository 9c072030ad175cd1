#include "conversion_routines.h"

#include "buffer_args.h"
#include "number_text.h"

namespace tessaline::hostlib {

namespace {

void int64ToHex(HostArgs& a) {
    a.ResultString(UnsignedToHex(static_cast<uint64_t>(a.Int64(0)), a.Int(1)));
}
void intToHex(HostArgs& a) {
    a.ResultString(UnsignedToHex(a.UInt(0), a.Int(1)));
}
void intToStrF(HostArgs& a) {
    a.ResultString(IntToStrF(a.Int64(0), a.Int(1), static_cast<char>(a.Int(2))));
}
void reverseWord(HostArgs& a) {
    const auto v = static_cast<uint16_t>(a.UInt(0));
    a.ResultInt(static_cast<uint16_t>(v << 8 | v >> 8));
}
void reverseInt(HostArgs& a) {
    a.ResultInt64(__builtin_bswap32(a.UInt(0)));
}
void boolToStr(HostArgs& a) {
    a.ResultString(a.Bool(0) ? "TRUE" : "FALSE");
}

void bufferToHexString(HostArgs& a) {
    Bytes b = bufferView(a, 0);
    checkResultSize(static_cast<int64_t>(b.size()) * 3);
    a.ResultString(BufferToHexString(b));
}
void hexStringToBuffer(HostArgs& a) {
    resultBytes(a, PackedHexToBytes(a.String(0)));
}
void bufferToASCIIString(HostArgs& a) {
    a.ResultString(BytesToASCII(bufferView(a, 0)));
}
void hexStringToASCIIString(HostArgs& a) {
    a.ResultString(BytesToASCII(asBytes(PackedHexToBytes(a.String(0)))));
}
void bufferToCharString(HostArgs& a) {
    a.ResultString(asText(bufferView(a, 0)));
}
void charStringToBuffer(HostArgs& a) {
    resultBytes(a, a.String(0));
}
void bufferToDecString(HostArgs& a) {
    a.ResultString(BytesToDecString(bufferView(a, 0), static_cast<char>(a.Int(1))));
}
void bcdBufferToDecString(HostArgs& a) {
    a.ResultString(BCDToDecString(bufferView(a, 0)));
}
void decStringToBCDBuffer(HostArgs& a) {
    resultBytes(a, DecStringToBCD(a.String(0)));
}

void byteToHex(HostArgs& a) {
    a.ResultString(UnsignedToHex(a.UInt(0) & 0xFF, 2));
}
void wordToHex(HostArgs& a) {
    a.ResultString(UnsignedToHex(a.UInt(0) & 0xFFFF, 4));
}
void longintToHex(HostArgs& a) {
    a.ResultString(UnsignedToHex(a.UInt(0), 8));
}
template <int Digits> void hexToNumber(HostArgs& a) {
    a.ResultUInt(HexPrefixValue(a.String(0), Digits));
}

// Big-endian bytes of the low `Size` bytes of the value.
template <int Size> void numberToBuffer(HostArgs& a) {
    const uint32_t v = a.UInt(0);
    uint8_t bytes[Size];
    for (int i = 0; i < Size; ++i)
        bytes[i] = static_cast<uint8_t>(v >> (8 * (Size - 1 - i)));
    resultBytes(a, Bytes(bytes, Size));
}

void intToBin(HostArgs& a) {
    a.ResultString(IntToBinBits(a.Int64(0), 0));
}
void intToBinBits(HostArgs& a) {
    a.ResultString(IntToBinBits(a.Int64(0), a.Int(1)));
}
void intToBCD(HostArgs& a) {
    a.ResultInt64(IntToBCD(a.Int(0)));
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function Int64ToHex(Value: Int64; Digits: Integer): string;", hostFunction<int64ToHex>},
    {"function IntToHex(Value: DWORD; Digits: Integer): string;", hostFunction<intToHex>},
    {"function IntToStrF(Value:INT64;Digits:integer;FillChar:char):string;", hostFunction<intToStrF>},
    {"function ReverseWord(Value:Word):Word;", hostFunction<reverseWord>},
    {"function ReverseInt(Value:DWORD):Int64;", hostFunction<reverseInt>},
    {"function BoolToStr(b:boolean):string;", hostFunction<boolToStr>},
    {"function BufferToHexString(Buffer:TVariantArray):string;", hostFunction<bufferToHexString>},
    {"function HexStringToBuffer(HexString:string):TVariantArray;", hostFunction<hexStringToBuffer>},
    {"function BufferToASCIIString(Buffer:TVariantArray):string;", hostFunction<bufferToASCIIString>},
    {"function HexStringToASCIIString(HexString:string):string;", hostFunction<hexStringToASCIIString>},
    {"function BufferToCharString(Buffer:TVariantArray):string;", hostFunction<bufferToCharString>},
    {"function CharStringToBuffer(s:string):TVariantArray;", hostFunction<charStringToBuffer>},
    {"function BufferToDecString(Buffer:TVariantArray;Delim:char):string;", hostFunction<bufferToDecString>},
    {"function BCDBufferToDecString(Buffer:TVariantArray):string;", hostFunction<bcdBufferToDecString>},
    {"function DecStringToBCDBuffer(s:string):TVariantArray;", hostFunction<decStringToBCDBuffer>},
    {"function ByteToHex(Value:byte):string;", hostFunction<byteToHex>},
    {"function WordToHex(Value:Word):string;", hostFunction<wordToHex>},
    {"function LongintToHex(Value:longint):string;", hostFunction<longintToHex>},
    {"function HexToByte(HexString:string):byte;", hostFunction<hexToNumber<2>>},
    {"function HexToWord(HexString:string):word;", hostFunction<hexToNumber<4>>},
    {"function HexToLongint(HexString:string):longint;", hostFunction<hexToNumber<8>>},
    {"function ByteToBuffer(Value:byte):TVariantArray;", hostFunction<numberToBuffer<1>>},
    {"function WordToBuffer(Value:word):TVariantArray;", hostFunction<numberToBuffer<2>>},
    {"function IntToBuffer(Value:integer):TVariantArray;", hostFunction<numberToBuffer<4>>},
    {"function IntToBin(Value:Int64):string;", hostFunction<intToBin>},
    {"function IntToBinBits(Value:Int64;BitCount:integer):string;", hostFunction<intToBinBits>},
    {"function IntToBCD(Value:integer):Int64;", hostFunction<intToBCD>},
};

} // namespace

std::span<const HostRoutine> conversionRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
