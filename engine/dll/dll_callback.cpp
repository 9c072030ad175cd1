#include "engine/dll/dll_callback.h"

#include <ffi.h>

#include <cstring>
#include <sstream>

#include "engine/dll/dll_call.h"
#include "engine/dll/dll_state.h"
#include "engine/vm/convert.h"
#include "engine/vm/exec.h"
#include "engine/vm/values.h"

namespace tessaline::engine {

using ffi::NativeType;

namespace {

bool isText(BaseType b) {
    return b == BaseType::String || b == BaseType::PChar;
}

// By reference, only types that nativeScalar knows pass, because the script then works directly in
// the native storage. A text variable is a string object on the script side, so it has no such
// form and yields nullopt, which makes create give up.
std::optional<NativeType> nativeParam(const TPSTypeRec* t, bool byReference) {
    const BaseType b = t->baseType();
    if (byReference) return nativeScalar(b) ? std::optional(NativeType::Pointer) : std::nullopt;
    if (isText(b) || b == BaseType::WideString) return NativeType::Pointer;
    return nativeScalar(b);
}

// A value of a script type in storage of its own, released when it goes.
class TempValue {
public:
    explicit TempValue(const TPSTypeRec* t)
        : type_(t), cells_(new Cell[(t->realSize() + sizeof(Cell) - 1) / sizeof(Cell) + 1]) {
        initValue(type_, data());
    }
    ~TempValue() { releaseValue(type_, data()); }
    TempValue(const TempValue&) = delete;
    TempValue& operator=(const TempValue&) = delete;
    uint8_t* data() { return reinterpret_cast<uint8_t*>(cells_.get()); }
    ValueRef ref() { return {data(), type_}; }

private:
    struct alignas(16) Cell {
        unsigned char b[16];
    };
    const TPSTypeRec* type_;
    std::unique_ptr<Cell[]> cells_;
};

// The slot is an untyped address, so the bytes are copied out instead of being read through a cast
// pointer.
template <typename T> T nativeArg(void* arg) {
    T v;
    std::memcpy(&v, arg, sizeof v);
    return v;
}

} // namespace

std::unique_ptr<ScriptCallback> ScriptCallback::create(TPSExec& exec, DllState& state, uint32_t routine) {
    TPSProcRec* proc = exec.GetProcNo(routine);
    if (!proc || proc->imported()) return nullptr;
    std::unique_ptr<ScriptCallback> cb(new ScriptCallback(exec, state, routine));
    ffi::NativeSignature sig;

    // The declaration: result type number (-1 for none), then " @n" (by value) or " !n"
    // (by reference) per parameter.
    std::istringstream decl(static_cast<TPSInternalProcRec*>(proc)->exportDecl());
    int64_t resultNo = -1;
    if (!(decl >> resultNo)) return nullptr;
    if (resultNo >= 0) {
        cb->result_ = exec.GetTypeNo(static_cast<uint32_t>(resultNo));
        if (!cb->result_) return nullptr;
        const BaseType b = cb->result_->baseType();
        if (isText(b))
            sig.result = NativeType::Pointer;
        else if (auto n = nativeScalar(b))
            sig.result = *n;
        else
            return nullptr;
    }
    std::string word;
    while (decl >> word) {
        if (word.size() < 2 || (word[0] != '@' && word[0] != '!')) return nullptr;
        int64_t typeNo = -1;
        try {
            typeNo = std::stoll(word.substr(1));
        } catch (...) {
            return nullptr;
        }
        const TPSTypeRec* t = typeNo >= 0 ? exec.GetTypeNo(static_cast<uint32_t>(typeNo)) : nullptr;
        if (!t) return nullptr;
        const bool byRef = word[0] == '!';
        auto n = nativeParam(t, byRef);
        if (!n) return nullptr;
        cb->params_.push_back({t, byRef});
        sig.args.push_back(*n);
    }
    ScriptCallback* self = cb.get();
    cb->native_ = ffi::ForeignCallback::create(
        std::move(sig), [self](void** args, void* result) { self->run(args, result); });
    if (!cb->native_) return nullptr;
    return cb;
}

void ScriptCallback::run(void** args, void* result) {
    // A failed run returns zero: native code reads a whole register (or a long double).
    if (result_)
        std::memset(result, 0,
                    result_->baseType() == BaseType::Extended ? sizeof(long double) : sizeof(ffi_arg));
    if (state_.callbackFailed) return;
    // Nothing may be thrown through the native frames that called us.
    try {
        runScript(args, result);
    } catch (...) {
        state_.callbackFailed = true;
    }
}

void ScriptCallback::runScript(void** args, void* result) {
    // The refs point into these values, so both vectors must last until RunRoutine returns.
    // Holding the values by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<TempValue>> temps;
    std::vector<ValueRef> refs;
    for (size_t i = 0; i < params_.size(); ++i) {
        const Param& p = params_[i];
        if (p.byReference) {
            // Native numbers and characters have the script's storage: use them in place.
            refs.push_back({nativeArg<uint8_t*>(args[i]), p.type});
            continue;
        }
        auto& temp = temps.emplace_back(std::make_unique<TempValue>(p.type));
        const BaseType b = p.type->baseType();
        if (isText(b)) {
            auto* s = nativeArg<const char*>(args[i]);
            // A null pointer becomes an empty string. The text is copied, so changes the script
            // makes to its parameter do not reach the native buffer.
            as<std::string>(temp->data()) = s ? s : "";
        } else if (b == BaseType::WideString) {
            auto* s = nativeArg<const char16_t*>(args[i]);
            as<std::u16string>(temp->data()) = s ? s : u"";
        } else {
            std::memcpy(temp->data(), args[i], p.type->realSize());
        }
        refs.push_back(temp->ref());
    }
    std::unique_ptr<TempValue> res = result_ ? std::make_unique<TempValue>(result_) : nullptr;
    ValueRef resRef = res ? res->ref() : ValueRef{};
    if (!exec_.RunRoutine(routine_, refs, res ? &resRef : nullptr)) {
        state_.callbackFailed = true;
        return;
    }
    if (!result_) return;
    const BaseType b = result_->baseType();
    if (isText(b)) {
        // The temporary result dies when this function returns, so the text moves to a member
        // first and the native caller gets a pointer into that copy.
        textResult_ = as<std::string>(res->data());
        const char* p = textResult_.c_str();
        std::memcpy(result, &p, sizeof p);
    } else if ((isIntegerType(b) && b != BaseType::S64) || b == BaseType::Char || b == BaseType::WideChar) {
        // libffi wants integers narrower than a register widened to a whole one.
        const int64_t v = readOrdinal(resRef);
        // The sign decides the widening: an S8 of -1 fills the register with ones, while an
        // unsigned 255 keeps its upper bytes zero.
        if (b == BaseType::S8 || b == BaseType::S16 || b == BaseType::S32) {
            const auto w = static_cast<ffi_sarg>(v);
            std::memcpy(result, &w, sizeof w);
        } else {
            const auto w = static_cast<ffi_arg>(v);
            std::memcpy(result, &w, sizeof w);
        }
    } else {
        // S64 and the remaining types are copied at their own size; whatever lies beyond was
        // zeroed by run.
        std::memcpy(result, res->data(), result_->realSize());
    }
}

} // namespace tessaline::engine
