#pragma once
// Calls a native function with a signature known only at run time, through libffi.
// All four calling-convention words of scripts map to the platform's C ABI here.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessaline::engine::ffi {

enum class NativeType : uint8_t {
    Void,
    U8,
    S8,
    U16,
    S16,
    U32,
    S32,
    U64,
    S64,
    Float,
    Double,
    LongDouble,
    Pointer,
};

// Byte size of a value of the native type (0 for Void).
size_t nativeSize(NativeType t);

struct NativeSignature {
    NativeType result = NativeType::Void;
    std::vector<NativeType> args;
};

// A prepared call interface for one signature; reusable for any number of calls.
class ForeignCall {
public:
    // Null when libffi refuses the signature.
    static std::unique_ptr<ForeignCall> prepare(NativeSignature signature);
    ~ForeignCall();

    const NativeSignature& signature() const { return signature_; }

    // Calls `fn`: `args[i]` points at the i-th argument's value (of its native type);
    // `result` must hold at least max(nativeSize(result), 8) bytes. Returns false, with the
    // reason in `error`, when the foreign code crashed (see crash_guard.h); the process
    // survives, but the foreign library's state is unknown afterwards.
    bool call(void* fn, std::span<void*> args, void* result, std::string* error = nullptr) const;

private:
    struct Impl;
    explicit ForeignCall(std::unique_ptr<Impl> impl, NativeSignature sig);
    std::unique_ptr<Impl> impl_;
    NativeSignature signature_;
};

// A native function pointer that calls back into C++: used to hand script routines to
// native code. The handler receives the raw argument pointers and writes the result.
class ForeignCallback {
public:
    using Handler = std::function<void(void** args, void* result)>;
    static std::unique_ptr<ForeignCallback> create(NativeSignature signature, Handler handler);
    ~ForeignCallback();
    void* code() const { return code_; }

private:
    struct Impl;
    ForeignCallback() = default;
    std::unique_ptr<Impl> impl_;
    void* code_ = nullptr;
};

} // namespace tessaline::engine::ffi
