#pragma once
// The host's byte buffer (TBuffer: a dynamic array whose block holds plain bytes) read and
// written byte by byte. One rule behind the host routines GetBufferValue, SetBufferValue and
// GetBufferLength, whether they run as host calls or as entries of the fast loop.
#include <cstdint>

#include "procs.h"
#include "stack.h"
#include "values.h"

namespace tessaline::engine {

// The block slot of a TBuffer argument. Anything but a dynamic array, or an array whose
// block holds elements instead of bytes, is "Type mismatch" (a custom error).
ArrayBlock*& arraySlotOf(ValueRef v);
ArrayBlock*& byteBufferOf(ValueRef v);

// A nil block is an empty buffer; a block of elements is no byte buffer at all.
inline bool isByteBuffer(const ArrayBlock* b) {
    return !b || b->bytes;
}
inline int32_t bufferLength(const ArrayBlock* b) {
    return b ? static_cast<int32_t>(b->length) : 0;
}
// The byte at `offset`; 0 outside the buffer.
inline int32_t bufferByteAt(const ArrayBlock* b, int32_t offset) {
    return b && offset >= 0 && static_cast<uint64_t>(offset) < b->length ? b->data[offset] : 0;
}
// True when the byte at `offset` is inside the buffer and may change (a constant block
// never changes).
inline bool bufferByteWritable(const ArrayBlock* b, int32_t offset) {
    return b && b->refs >= 0 && offset >= 0 && static_cast<uint64_t>(offset) < b->length;
}
// The bytes of a writable buffer, to be written in place: a store other blocks share is
// copied first.
inline uint8_t* bufferBytesToWrite(ArrayBlock* b) {
    if (b->store && b->store->refs != 1) ownByteStorage(b);
    return b->data;
}
// Writes the byte at `offset` when bufferByteWritable.
inline void setBufferByteAt(ArrayBlock* b, int32_t offset, uint8_t value) {
    if (bufferByteWritable(b, offset)) bufferBytesToWrite(b)[offset] = value;
}

// The host routines over these rules, registered by the host library as
//   function GetBufferValue(Buffer: TVariantArray; Offset: Integer): Byte;
//   procedure SetBufferValue(var Buffer: TVariantArray; Offset: Integer; Value: Byte);
//   function GetBufferLength(Buffer: TVariantArray): Integer;
// The fast loop recognises them by these handlers.
bool hostGetBufferValue(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);
bool hostSetBufferValue(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);
bool hostGetBufferLength(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);

} // namespace tessaline::engine
