#include "buffer_args.h"

#include "engine/vm/byte_buffer.h"
#include "engine/vm/errors.h"

namespace tessaline::hostlib {

using engine::ArrayBlock;
using engine::arraySlotOf;

ArrayBlock* bufferBlock(const HostArgs& a, int n) {
    return engine::byteBufferOf(a.item(n));
}

Bytes bufferView(const HostArgs& a, int n) {
    const ArrayBlock* b = bufferBlock(a, n);
    if (!b) return {};
    return {b->data, static_cast<size_t>(b->length)};
}

void checkResultSize(int64_t bytes) {
    if (bytes > static_cast<int64_t>(engine::kMaxValueBytes))
        engine::throwVm(engine::ExecError::erOutOfMemory);
}

void resultBytes(HostArgs& a, Bytes bytes) {
    ArrayBlock*& slot = arraySlotOf(a.resultItem());
    ArrayBlock* b = bytes.empty() ? nullptr : engine::newByteBlock(bytes);
    engine::arrayRelease(slot);
    slot = b;
}

void resultNewBlock(HostArgs& a, ArrayBlock* fresh) {
    ArrayBlock*& slot = arraySlotOf(a.resultItem());
    engine::arrayRelease(slot);
    slot = fresh;
}

void resultBlock(HostArgs& a, ArrayBlock* block) {
    ArrayBlock*& slot = arraySlotOf(a.resultItem());
    if (slot == block) return;
    engine::arrayAddRef(block);
    engine::arrayRelease(slot);
    slot = block;
}

void setBufferBytes(HostArgs& a, int n, Bytes bytes) {
    a.SetBuffer(n, asText(bytes));
}

uint8_t* writableBytes(ArrayBlock* block) {
    if (!block || block->refs < 0) return nullptr; // empty, or a constant that never changes
    return engine::bufferBytesToWrite(block);
}

} // namespace tessaline::hostlib
