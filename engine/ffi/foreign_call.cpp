#include "foreign_call.h"

#include <ffi.h>

#include "crash_guard.h"

namespace tessaline::engine::ffi {

namespace {

ffi_type* ffiType(NativeType t) {
    switch (t) {
    case NativeType::Void:
        return &ffi_type_void;
    case NativeType::U8:
        return &ffi_type_uint8;
    case NativeType::S8:
        return &ffi_type_sint8;
    case NativeType::U16:
        return &ffi_type_uint16;
    case NativeType::S16:
        return &ffi_type_sint16;
    case NativeType::U32:
        return &ffi_type_uint32;
    case NativeType::S32:
        return &ffi_type_sint32;
    case NativeType::U64:
        return &ffi_type_uint64;
    case NativeType::S64:
        return &ffi_type_sint64;
    case NativeType::Float:
        return &ffi_type_float;
    case NativeType::Double:
        return &ffi_type_double;
    case NativeType::LongDouble:
        return &ffi_type_longdouble;
    case NativeType::Pointer:
        return &ffi_type_pointer;
    }
    return &ffi_type_void;
}

} // namespace

size_t nativeSize(NativeType t) {
    return t == NativeType::Void ? 0 : ffiType(t)->size;
}

// The cif points at the array inside argTypes, so the vector must not change after ffi_prep_cif
// and must live as long as the cif.
struct ForeignCall::Impl {
    ffi_cif cif{};
    std::vector<ffi_type*> argTypes;
};

ForeignCall::ForeignCall(std::unique_ptr<Impl> impl, NativeSignature sig)
    : impl_(std::move(impl)), signature_(std::move(sig)) {}
ForeignCall::~ForeignCall() = default;

std::unique_ptr<ForeignCall> ForeignCall::prepare(NativeSignature signature) {
    auto impl = std::make_unique<Impl>();
    for (NativeType t : signature.args) {
        // Void is valid only as a result; an argument needs a size.
        if (t == NativeType::Void) return nullptr;
        impl->argTypes.push_back(ffiType(t));
    }
    if (ffi_prep_cif(&impl->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(impl->argTypes.size()),
                     ffiType(signature.result), impl->argTypes.data()) != FFI_OK)
        return nullptr;
    return std::unique_ptr<ForeignCall>(new ForeignCall(std::move(impl), std::move(signature)));
}

bool ForeignCall::call(void* fn, std::span<void*> args, void* result, std::string* error) const {
    // libffi takes the count from the cif and does not see the span's length, so a short span
    // would be read past its end.
    if (args.size() != impl_->argTypes.size()) {
        if (error) *error = "wrong number of arguments";
        return false;
    }
    // libffi widens small integer results to a full register: give it room for that.
    alignas(16) unsigned char scratch[32] = {};
    // A null result is allowed: the value then lands in the scratch buffer and is dropped.
    void* out = result ? result : scratch;
    ffi_cif* cif = &impl_->cif;
    void** argv = args.data();
    return runGuarded([&] { ffi_call(cif, FFI_FN(fn), out, argv); }, error);
}

struct ForeignCallback::Impl {
    ffi_cif cif{};
    std::vector<ffi_type*> argTypes;
    ffi_closure* closure = nullptr;
    Handler handler;
    NativeSignature signature;

    // The last argument is the Impl given to ffi_prep_closure_loc, which is how a plain C function
    // reaches its own handler.
    static void trampoline(ffi_cif*, void* result, void** args, void* self) {
        static_cast<Impl*>(self)->handler(args, result);
    }
    ~Impl() {
        // The closure is still null when create gave up before allocating it. Otherwise it is
        // freed here, before the cif and the handler it refers to are destroyed.
        if (closure) ffi_closure_free(closure);
    }
};

ForeignCallback::~ForeignCallback() = default;

std::unique_ptr<ForeignCallback> ForeignCallback::create(NativeSignature signature, Handler handler) {
    auto impl = std::make_unique<Impl>();
    impl->signature = std::move(signature);
    impl->handler = std::move(handler);
    for (NativeType t : impl->signature.args)
        impl->argTypes.push_back(ffiType(t));
    if (ffi_prep_cif(&impl->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(impl->argTypes.size()),
                     ffiType(impl->signature.result), impl->argTypes.data()) != FFI_OK)
        return nullptr;
    void* code = nullptr;
    impl->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
    if (!impl->closure) return nullptr;
    if (ffi_prep_closure_loc(impl->closure, &impl->cif, &Impl::trampoline, impl.get(), code) != FFI_OK)
        return nullptr;
    std::unique_ptr<ForeignCallback> cb(new ForeignCallback());
    cb->impl_ = std::move(impl);
    cb->code_ = code;
    return cb;
}

} // namespace tessaline::engine::ffi
