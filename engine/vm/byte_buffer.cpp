/*
 * Each host routine resolves its buffer argument to a block slot, raises a mismatch unless the
 * block is nil or holds plain bytes, then applies the header's inline byte rules.
 */
#include "byte_buffer.h"

#include "errors.h"

namespace tessaline::engine {

ArrayBlock*& arraySlotOf(ValueRef v) {
    if (v.type->baseType() != BaseType::Array) throwHostMismatch();
    return as<ArrayBlock*>(v.data);
}

ArrayBlock*& byteBufferOf(ValueRef v) {
    ArrayBlock*& slot = arraySlotOf(v);
    if (!isByteBuffer(slot)) throwHostMismatch();
    return slot;
}

// Functions find their result slot on top, then parameter 1, 2 ...; procedures parameter 1
// on top.
bool hostGetBufferValue(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const ArrayBlock* b = byteBufferOf(stack.GetItem(-2));
    stack.SetInt(-1, bufferByteAt(b, stack.GetInt(-3)));
    return true;
}

bool hostSetBufferValue(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    ArrayBlock* b = byteBufferOf(stack.GetItem(-1));
    const int32_t offset = stack.GetInt(-2);
    // The value is cut to its low byte, so 300 is stored as 44. A nil or constant block, or an
    // offset outside the buffer, makes the call do nothing and still succeed.
    if (bufferByteWritable(b, offset)) setBufferByteAt(b, offset, static_cast<uint8_t>(stack.GetUInt(-3)));
    return true;
}

bool hostGetBufferLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt(-1, bufferLength(byteBufferOf(stack.GetItem(-2))));
    return true;
}

} // namespace tessaline::engine
