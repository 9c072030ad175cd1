#include "buffer_routines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "buffer_args.h"
#include "buffer_files.h"
#include "buffer_fill.h"
#include "engine/vm/byte_buffer.h"
#include "engine/vm/errors.h"

namespace tessaline::hostlib {

namespace {

using engine::ArrayBlock;

void compareBuffers(HostArgs& a) {
    Bytes x = bufferView(a, 0), y = bufferView(a, 1);
    a.ResultBool(std::ranges::equal(x, y));
}

// The arguments one after the other. The result is appended to the first buffer's store
// when it can be (see appendByteBlock), so that a script growing a buffer in a loop stays
// linear; the first buffer itself is unchanged.
template <int Count> void concatBuffers(HostArgs& a) {
    ArrayBlock* head = bufferBlock(a, 0);
    std::string joined; // the later arguments, when there is more than one
    Bytes tail = bufferView(a, 1);
    if constexpr (Count > 2) {
        int64_t total = 0;
        for (int i = 1; i < Count; ++i)
            total += static_cast<int64_t>(bufferView(a, i).size());
        checkResultSize(total);
        joined.reserve(static_cast<size_t>(total));
        for (int i = 1; i < Count; ++i)
            joined.append(asText(bufferView(a, i)));
        tail = asBytes(joined);
    }
    if (!head || head->length == 0) return resultBytes(a, tail); // a copy: nothing to append to
    resultNewBlock(a, engine::appendByteBlock(head, tail));
}

void extractBuffer(HostArgs& a) {
    resultBytes(a, ExtractBuffer(bufferView(a, 0), a.Int(1), a.Int(2)));
}

void extendBufferLeft(HostArgs& a) {
    Bytes b = bufferView(a, 0);
    const int32_t size = std::max(a.Int(1), 0);
    checkResultSize(int64_t{size} + static_cast<int64_t>(b.size()));
    std::string out(static_cast<size_t>(size), static_cast<char>(a.UInt(2)));
    out.append(asText(b));
    resultBytes(a, out);
}

void setBufferLength(HostArgs& a) {
    Bytes b = bufferView(a, 0);
    const int32_t len = std::max(a.Int(1), 0);
    checkResultSize(len);
    std::string out(asText(b.first(std::min(b.size(), static_cast<size_t>(len)))));
    out.resize(static_cast<size_t>(len), '\0');
    a.SetBuffer(0, out);
}

void insertBuffer(HostArgs& a) {
    Bytes b1 = bufferView(a, 0), b2 = bufferView(a, 1);
    const size_t at = static_cast<size_t>(std::clamp<int64_t>(a.Int(2), 0, static_cast<int64_t>(b1.size())));
    checkResultSize(static_cast<int64_t>(b1.size() + b2.size()));
    std::string out;
    out.reserve(b1.size() + b2.size());
    out.append(asText(b1.first(at))).append(asText(b2)).append(asText(b1.subspan(at)));
    resultBytes(a, out);
}

// The result is Buffer1 itself: the bytes are written into its storage, so the caller's
// buffer shows them too.
void replaceBuffer(HostArgs& a) {
    ArrayBlock* target = bufferBlock(a, 0);
    Bytes source = bufferView(a, 1);
    const int64_t n = target ? static_cast<int64_t>(target->length) : 0;
    const int64_t at = std::max<int64_t>(a.Int(2), 0);
    if (at < n && !source.empty()) {
        const auto count =
            static_cast<size_t>(std::min<int64_t>(n - at, static_cast<int64_t>(source.size())));
        // Copied first: Buffer2 may be Buffer1, whose bytes may move to a private copy.
        const std::string bytes(asText(source.first(count)));
        if (uint8_t* into = writableBytes(target)) std::memcpy(into + at, bytes.data(), count);
    }
    resultBlock(a, target);
}

// A record arrives as its packed little-endian image (the engine's record-to-Variant
// conversion), any other value as its text.
void copyToBuffer(HostArgs& a) {
    engine::ValueRef v = a.item(0);
    std::string bytes;
    if (v.type->baseType() == engine::BaseType::Variant) {
        const auto& var = engine::as<engine::PSVariant>(v.data);
        try {
            if (!var.isNull()) bytes = var.toString();
        } catch (const engine::VmError&) {
            bytes.clear(); // a value without a text form (an array) gives no bytes
        }
    } else {
        bytes = a.String(0);
    }
    resultBytes(a, bytes);
}

void copyFromBuffer(HostArgs& a) {
    a.ResultString(asText(bufferView(a, 0)));
}

// CutBufferLeft and CutBufferRight: the cut-off bytes go to CutOff, the rest is the result.
template <bool FromLeft> void cutBuffer(HostArgs& a) {
    Bytes b = bufferView(a, 0);
    const size_t cut = static_cast<size_t>(std::clamp<int64_t>(a.Int(1), 0, static_cast<int64_t>(b.size())));
    Bytes cutOff = FromLeft ? b.first(cut) : b.last(cut);
    Bytes rest = FromLeft ? b.subspan(cut) : b.first(b.size() - cut);
    // Both are taken from the argument before either variable is written (CutOff may be
    // the very variable passed as Buffer).
    std::string cutCopy(asText(cutOff)), restCopy(asText(rest));
    setBufferBytes(a, 2, asBytes(cutCopy));
    resultBytes(a, restCopy);
}

void reverseBuffer(HostArgs& a) {
    Bytes b = bufferView(a, 0);
    std::string out(b.rbegin(), b.rend());
    resultBytes(a, out);
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function CompareBuffers(Buffer1,Buffer2:TVariantArray):boolean;", hostFunction<compareBuffers>},
    {"function ConcatBuffer(Buffer1,Buffer2:TVariantArray):TVariantArray;", hostFunction<concatBuffers<2>>},
    {"function Concat2Buffers(Buffer1,Buffer2:TVariantArray):TVariantArray;", hostFunction<concatBuffers<2>>},
    {"function Concat3Buffers(Buffer1,Buffer2,Buffer3:TVariantArray):TVariantArray;",
     hostFunction<concatBuffers<3>>},
    {"function Concat4Buffers(Buffer1,Buffer2,Buffer3,Buffer4:TVariantArray):TVariantArray;",
     hostFunction<concatBuffers<4>>},
    {"function Concat5Buffers(Buffer1,Buffer2,Buffer3,Buffer4,Buffer5:TVariantArray):TVariantArray;",
     hostFunction<concatBuffers<5>>},
    {"function ExtractBuffer(Buffer:TVariantArray;Offset,Len:integer):TVariantArray;",
     hostFunction<extractBuffer>},
    {"function ExtendBufferLeft(Buffer:TVariantArray;Size:integer;Value:byte):TVariantArray;",
     hostFunction<extendBufferLeft>},
    {"function GetBufferLength(Buffer:TVariantArray):integer;", engine::hostGetBufferLength},
    {"procedure SetBufferLength(var Buffer:TVariantArray;Len:integer);", hostProcedure<setBufferLength>},
    {"function InsertBuffer(Buffer1,Buffer2:TVariantArray;Offset:integer):TVariantArray;",
     hostFunction<insertBuffer>},
    {"function ReplaceBuffer(Buffer1,Buffer2:TVariantArray;Offset:integer):TVariantArray;",
     hostFunction<replaceBuffer>},
    {"procedure SetBufferValue(var Buffer:TVariantArray;Offset:integer;Value:byte);",
     engine::hostSetBufferValue},
    {"function GetBufferValue(Buffer:TVariantArray;Offset:integer):byte;", engine::hostGetBufferValue},
    {"function WriteBufferToStream(FileStream:TFileStream;Buffer:TVariantArray;Offset,Len:integer):integer;",
     hostFunction<writeBufferToStream>},
    {"function ReadBufferFromStream(FileStream:TFileStream;Buffer:TVariantArray;Offset,Len:integer):integer;",
     hostFunction<readBufferFromStream>},
    {"function CopyToBuffer(Source:Variant):TVariantArray;", hostFunction<copyToBuffer>},
    {"function CopyFromBuffer(Source:TVariantArray):Variant;", hostFunction<copyFromBuffer>},
    {"function CutBufferLeft(Buffer:TVariantArray; ALength: integer; var "
     "CutOff:TVariantArray):TVariantArray;",
     hostFunction<cutBuffer<true>>},
    {"function CutBufferRight(Buffer:TVariantArray; ALength: integer; var "
     "CutOff:TVariantArray):TVariantArray;",
     hostFunction<cutBuffer<false>>},
    {"function ReverseBuffer(Buffer:TVariantArray):TVariantArray;", hostFunction<reverseBuffer>},
    {"function SaveBufferToFile(FileName:string;Buffer:TVariantArray):boolean;",
     hostFunction<saveBufferToFile>},
    {"function LoadBufferFromFile(FileName:string;var Buffer:TVariantArray):boolean;",
     hostFunction<loadBufferFromFile>},
    {"function RandomBuffer(Len:integer):TVariantArray;", hostFunction<randomBuffer>},
    {"function FillBuffer(Len:integer;Value:byte):TVariantArray;", hostFunction<fillBuffer<0>>},
    {"function FillBufferInc(Len:integer;StartValue:byte):TVariantArray;", hostFunction<fillBuffer<1>>},
    {"function FillBufferDec(Len:integer;StartValue:byte):TVariantArray;", hostFunction<fillBuffer<-1>>},
    {"function RandomBufferMax(Buffer:TVariantArray):TVariantArray;", hostFunction<randomBufferMax>},
};

} // namespace

std::span<const HostRoutine> bufferRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
