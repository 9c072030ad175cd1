// WriteBufferToStream and ReadBufferFromStream: buffer bytes to and from a script's stream
// at the stream's current position.
#include <algorithm>

#include "buffer_args.h"
#include "buffer_files.h"
#include "engine/classes/host_object.h"
#include "engine/stdlib/stream.h"

namespace tessaline::hostlib {

namespace {

// The stream behind a class argument; nullptr for nil, a freed object or no stream.
engine::stdlib::TStream* streamArg(const HostArgs& a, int n) {
    engine::ValueRef v = a.item(n);
    if (v.type->baseType() != engine::BaseType::Class) return nullptr;
    const auto* cell = engine::as<engine::ObjectCell*>(v.data);
    if (!cell || !cell->object) return nullptr;
    const auto* wrapper = dynamic_cast<const engine::HostObject*>(cell->object.get());
    return wrapper ? dynamic_cast<engine::stdlib::TStream*>(wrapper->native()) : nullptr;
}

int32_t clampedCount(int64_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
}

} // namespace

void writeBufferToStream(HostArgs& a) {
    engine::stdlib::TStream* stream = streamArg(a, 0);
    Bytes b = bufferView(a, 1);
    const int64_t offset = std::max<int64_t>(a.Int(2), 0);
    const int64_t len = a.Int(3);
    if (!stream || len < 1 || offset >= static_cast<int64_t>(b.size())) {
        a.ResultInt(0);
        return;
    }
    const int64_t count = std::min<int64_t>(len, static_cast<int64_t>(b.size()) - offset);
    a.ResultInt(clampedCount(stream->WriteBytes(reinterpret_cast<const char*>(b.data() + offset), count)));
}

// The bytes go into the caller's buffer from Offset on (shared storage). Only what fits in
// the buffer is read, so a short buffer never consumes stream bytes it cannot keep.
void readBufferFromStream(HostArgs& a) {
    engine::stdlib::TStream* stream = streamArg(a, 0);
    engine::ArrayBlock* target = bufferBlock(a, 1);
    const int64_t offset = std::max<int64_t>(a.Int(2), 0);
    const int64_t len = a.Int(3);
    const int64_t n = target ? static_cast<int64_t>(target->length) : 0;
    if (!stream || len < 1 || offset >= n) {
        a.ResultInt(0);
        return;
    }
    uint8_t* bytes = writableBytes(target);
    if (!bytes) {
        a.ResultInt(0);
        return;
    }
    const int64_t count = std::min(len, n - offset);
    a.ResultInt(clampedCount(stream->ReadBytes(reinterpret_cast<char*>(bytes + offset), count)));
}

} // namespace tessaline::hostlib
