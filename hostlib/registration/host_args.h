#pragma once
// Typed access to the arguments and the result of a host routine. The VM passes them on the
// stack: a function's result slot on top, then parameter 1, 2, ... below it; a var argument
// is a pointer item that reads and writes the caller's variable. Parameters are numbered
// from 0 in declaration order, so no handler counts stack slots by hand.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/vm/procs.h"
#include "engine/vm/stack.h"
#include "host_context.h"

namespace tessaline::hostlib {

class HostArgs {
public:
    // The arguments of a procedure (no result slot) or of a function (result slot on top).
    static HostArgs procedure(engine::TPSStack& s) { return HostArgs(s, 0); }
    static HostArgs function(engine::TPSStack& s) { return HostArgs(s, 1); }

    engine::ValueRef item(int n) const { return s_.GetItem(slot(n)); }
    int32_t Int(int n) const { return s_.GetInt(slot(n)); }
    uint32_t UInt(int n) const { return s_.GetUInt(slot(n)); }
    int64_t Int64(int n) const { return s_.GetInt64(slot(n)); }
    long double Real(int n) const { return s_.GetReal(slot(n)); }
    bool Bool(int n) const { return s_.GetInt(slot(n)) != 0; }
    std::string String(int n) const { return s_.GetAnsiString(slot(n)); }
    // A TBuffer argument's bytes.
    std::string Buffer(int n) const { return s_.GetBuffer(slot(n)); }

    // Writing a var parameter.
    void SetInt(int n, int32_t v) { s_.SetInt(slot(n), v); }
    void SetUInt(int n, uint32_t v) { s_.SetUInt(slot(n), v); }
    void SetInt64(int n, int64_t v) { s_.SetInt64(slot(n), v); }
    void SetReal(int n, long double v) { s_.SetReal(slot(n), v); }
    void SetBool(int n, bool v) { s_.SetInt(slot(n), v ? 1 : 0); }
    void SetString(int n, std::string_view v) { s_.SetAnsiString(slot(n), v); }
    void SetBuffer(int n, std::string_view bytes) { s_.SetBuffer(slot(n), bytes); }

    // The function's result.
    engine::ValueRef resultItem() const { return s_.GetItem(-1); }
    void ResultInt(int32_t v) { s_.SetInt(-1, v); }
    void ResultUInt(uint32_t v) { s_.SetUInt(-1, v); }
    void ResultInt64(int64_t v) { s_.SetInt64(-1, v); }
    void ResultReal(long double v) { s_.SetReal(-1, v); }
    void ResultBool(bool v) { s_.SetInt(-1, v ? 1 : 0); }
    void ResultString(std::string_view v) { s_.SetAnsiString(-1, v); }
    void ResultBuffer(std::string_view bytes) { s_.SetBuffer(-1, bytes); }

    engine::TPSStack& stack() { return s_; }
    // The stack index of parameter n, for the few handlers that need raw access.
    int64_t slot(int n) const { return -1 - resultSlots_ - n; }

private:
    HostArgs(engine::TPSStack& s, int resultSlots) : s_(s), resultSlots_(resultSlots) {}
    engine::TPSStack& s_;
    int resultSlots_;
};

// The host state a routine was registered with (AddFunction's tag).
inline HostContext& hostOf(const engine::TPSExternalProcRec& proc) {
    return *static_cast<HostContext*>(proc.tag1);
}

} // namespace tessaline::hostlib
