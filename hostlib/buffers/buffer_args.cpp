#include "buffer_args.h"

#include "engine/vm/errors.h"

namespace tessaline::hostlib {

namespace {

using engine::ArrayBlock;
using engine::BaseType;

[[noreturn]] void mismatch() {
    engine::throwVm(engine::ExecError::erException, "Type mismatch");
}

ArrayBlock*& blockSlot(engine::ValueRef v) {
    if (v.type->baseType() != BaseType::Array) mismatch();
    return engine::as<ArrayBlock*>(v.data);
}

} // namespace

ArrayBlock* bufferBlock(const HostArgs& a, int n) {
    ArrayBlock* b = blockSlot(a.item(n));
    if (b && !b->bytes) mismatch();
    return b;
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
    ArrayBlock*& slot = blockSlot(a.resultItem());
    ArrayBlock* b = bytes.empty() ? nullptr : engine::newByteBlock(bytes);
    engine::arrayRelease(slot);
    slot = b;
}

void resultNewBlock(HostArgs& a, ArrayBlock* fresh) {
    ArrayBlock*& slot = blockSlot(a.resultItem());
    engine::arrayRelease(slot);
    slot = fresh;
}

void resultBlock(HostArgs& a, ArrayBlock* block) {
    ArrayBlock*& slot = blockSlot(a.resultItem());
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
    engine::ownByteStorage(block);
    return block->data;
}

} // namespace tessaline::hostlib
