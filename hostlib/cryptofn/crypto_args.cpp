#include "crypto_args.h"

#include <cstring>

#include "engine/vm/errors.h"

namespace tessaline::hostlib::cryptofn {

namespace {

engine::ArrayBlock*& arraySlot(engine::ValueRef v) {
    if (v.type->baseType() != engine::BaseType::Array) engine::throwVm(engine::ExecError::ErTypeMismatch);
    return engine::as<engine::ArrayBlock*>(v.data);
}

} // namespace

ByteView bufferArg(const HostArgs& a, int n) {
    engine::ValueRef v = a.item(n);
    const engine::ArrayBlock* b = arraySlot(v);
    if (!b || b->length == 0) return {};
    // An array of elements is not a buffer: the engine's own reader reports that.
    if (!b->bytes) a.Buffer(n);
    return {b->data, b->length};
}

void setResult(HostArgs& a, ByteView bytes) {
    if (bytes.size() > kMaxResultBytes) bytes = {};
    a.ResultBuffer({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void setBufferVar(HostArgs& a, int n, ByteView bytes) {
    if (bytes.size() > kMaxResultBytes) bytes = {};
    a.SetBuffer(n, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

size_t checkedBlockSize(int32_t blockSize) {
    if (blockSize == 0) engine::throwVm(engine::ExecError::ErDivideByZero);
    if (blockSize < 0) engine::throwVm(engine::ExecError::ErOutOfRange);
    return size_t(blockSize);
}

namespace detail {

std::span<uint8_t> newResultBlock(HostArgs& a, uint64_t n) {
    engine::ArrayBlock*& slot = arraySlot(a.resultItem());
    // The engine makes byte blocks from bytes; lengthening a one-byte block gives n zero
    // bytes without first building them elsewhere and copying.
    const uint8_t zero = 0;
    engine::ArrayBlock* b = engine::newByteBlock({&zero, 1});
    try {
        engine::setArrayLength(b, nullptr, n);
    } catch (...) {
        engine::arrayRelease(b);
        throw;
    }
    engine::arrayRelease(slot);
    slot = b;
    return {b->data, b->length};
}

void trimResultBlock(HostArgs& a, uint64_t n) {
    engine::ArrayBlock*& slot = arraySlot(a.resultItem());
    if (!slot || n >= slot->length) return;
    if (n == 0) {
        engine::arrayRelease(slot);
        slot = nullptr;
        return;
    }
    // A byte block owns plain bytes: shortening keeps the storage and drops the tail.
    slot->length = n;
}

} // namespace detail

} // namespace tessaline::hostlib::cryptofn
