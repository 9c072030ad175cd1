#pragma once
// TBuffer arguments and results without copies: a by-value TBuffer argument is the caller's
// byte block itself (shared storage), read through a view; results are new blocks, or the
// argument's block for the routines that write through into the caller's storage.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/vm/values.h"
#include "hex_text.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

// The byte block of TBuffer parameter n (nullptr for the empty buffer). An array that is
// not a byte buffer raises "Type mismatch", as HostArgs::Buffer does.
engine::ArrayBlock* bufferBlock(const HostArgs& a, int n);

// The bytes of TBuffer parameter n, valid while the argument lives (the handler's call).
Bytes bufferView(const HostArgs& a, int n);

// Raises the engine's "Out Of Memory" when a result of this many bytes (or characters)
// would pass the per-value limit, before anything that size is built.
// Negative sizes count as 0.
void checkResultSize(int64_t bytes);

// The function's TBuffer result: a new block with these bytes.
void resultBytes(HostArgs& a, Bytes bytes);
inline void resultBytes(HostArgs& a, std::string_view bytes) {
    resultBytes(a, Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
// The function's TBuffer result: a block the handler just made (the result takes it over).
void resultNewBlock(HostArgs& a, engine::ArrayBlock* fresh);
// The function's TBuffer result: the given block (shared, one more reference).
void resultBlock(HostArgs& a, engine::ArrayBlock* block);
// Writes the bytes into a var TBuffer parameter.
void setBufferBytes(HostArgs& a, int n, Bytes bytes);

// The storage of a block that a routine writes into in place (the caller sees the change):
// nullptr for the empty buffer; otherwise the block, first given a private copy of its
// bytes when other buffers share its store.
uint8_t* writableBytes(engine::ArrayBlock* block);

inline std::span<const uint8_t> asBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
inline std::string_view asText(Bytes b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Handler adapters: the routine body gets the typed arguments of a function (result slot
// on top) or of a procedure.
template <void (*Body)(HostArgs&)>
bool hostFunction(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack& s) {
    HostArgs a = HostArgs::function(s);
    Body(a);
    return true;
}
template <void (*Body)(HostArgs&)>
bool hostProcedure(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack& s) {
    HostArgs a = HostArgs::procedure(s);
    Body(a);
    return true;
}

} // namespace tessaline::hostlib
