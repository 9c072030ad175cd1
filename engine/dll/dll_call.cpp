#include "engine/dll/dll_call.h"

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/dll/dll_state.h"
#include "engine/dll/native_image.h"
#include "engine/vm/values.h"

namespace tessaline::engine {

using ffi::NativeType;

std::optional<NativeType> nativeScalar(BaseType t) {
    switch (t) {
    case BaseType::U8:
    case BaseType::Char:
        return NativeType::U8;
    case BaseType::S8:
        return NativeType::S8;
    case BaseType::U16:
    case BaseType::WideChar:
        return NativeType::U16;
    case BaseType::S16:
        return NativeType::S16;
    case BaseType::U32:
        return NativeType::U32;
    case BaseType::S32:
        return NativeType::S32;
    case BaseType::S64:
    case BaseType::Currency:
        return NativeType::S64;
    case BaseType::Single:
        return NativeType::Float;
    case BaseType::Double:
        return NativeType::Double;
    case BaseType::Extended:
        return NativeType::LongDouble;
    default:
        return std::nullopt;
    }
}

namespace {

// The native arguments of one call, with the storage they point into and the steps that
// copy results of var parameters back into script variables.
class NativeArguments {
public:
    NativeArguments(TPSExec& exec, DllState& state) : exec_(exec), state_(state) {}
    ~NativeArguments() {
        for (ArrayBlock* b : blocks_)
            arrayRelease(b);
    }
    NativeArguments(const NativeArguments&) = delete;
    NativeArguments& operator=(const NativeArguments&) = delete;

    // False when the value cannot be passed to native code.
    bool addValue(const TPSTypeRec* t, uint8_t* data);
    bool addReference(const TPSTypeRec* t, uint8_t* data);
    void copyBack() {
        for (auto& step : copyBack_)
            step();
    }

    std::vector<NativeType> types;
    std::vector<void*> values;

private:
    struct Slot {
        alignas(16) unsigned char bytes[16];
    };
    // The storage of one argument: the address libffi reads the argument from.
    void* slot(NativeType t) {
        slots_.emplace_back();
        std::memset(slots_.back().bytes, 0, sizeof(Slot::bytes));
        types.push_back(t);
        values.push_back(slots_.back().bytes);
        return slots_.back().bytes;
    }
    void pointer(const void* p) {
        void* s = slot(NativeType::Pointer);
        std::memcpy(s, &p, sizeof p);
    }
    std::string& text(std::string s) { return texts_.emplace_back(std::move(s)); }
    bool addArray(const TPSTypeRec* t, uint8_t* data);

    TPSExec& exec_;
    DllState& state_;
    // Deques: the addresses handed to native code stay put while more arguments are added.
    std::deque<Slot> slots_;
    std::deque<std::string> texts_;
    std::deque<std::u16string> wides_;
    std::deque<void*> holders_;
    std::vector<std::function<void()>> copyBack_;
    // Arrays whose elements native code sees, held so that a script callback resizing
    // the array during the call cannot free them.
    std::vector<ArrayBlock*> blocks_;
};

bool NativeArguments::addValue(const TPSTypeRec* t, uint8_t* data) {
    const BaseType b = t->baseType();
    if (auto n = nativeScalar(b)) {
        std::memcpy(slot(*n), data, t->realSize());
        return true;
    }
    switch (b) {
    case BaseType::String:
    case BaseType::PChar:
        pointer(text(as<std::string>(data)).c_str());
        return true;
    case BaseType::WideString:
        pointer(wides_.emplace_back(as<std::u16string>(data)).c_str());
        return true;
    case BaseType::Set: {
        auto* s = static_cast<const TPSTypeRec_Set*>(t);
        if (s->bytes() <= 4) {
            uint32_t v = 0;
            std::memcpy(&v, data, s->bytes());
            std::memcpy(slot(NativeType::U32), &v, sizeof v);
        } else {
            pointer(text(std::string(reinterpret_cast<const char*>(data), s->bytes())).data());
        }
        return true;
    }
    case BaseType::Record:
    case BaseType::StaticArray:
        if (!hasNativeImage(t)) return false;
        pointer(text(packImage(t, data)).data());
        return true;
    case BaseType::Array:
        return addArray(t, data);
    case BaseType::Pointer: {
        const PointerValue& p = as<PointerValue>(data);
        if (p.isNil()) {
            pointer(nullptr);
            return true;
        }
        uint8_t* target = pointerTarget(p);
        // Only targets whose storage is what native code expects: plain numbers and
        // characters. A string or array behind it is an internal object, not C data.
        if (!target || !nativeScalar(p.type->baseType())) return false;
        pointer(target);
        return true;
    }
    case BaseType::ProcPtr: {
        const ProcPtrValue& v = as<ProcPtrValue>(data);
        if (v.object) return false; // a method of a host object has no native form
        // nil is routine 0, which is the main routine and never a callback.
        TPSProcRec* routine = exec_.GetProcNo(v.routine);
        if (!routine || v.routine == 0 || static_cast<int64_t>(v.routine) == exec_.MainProcNo()) {
            pointer(nullptr);
            return true;
        }
        if (routine->imported()) return false;
        void* code = state_.callbackFor(exec_, v.routine);
        if (!code) return false;
        pointer(code);
        return true;
    }
    default:
        return false; // variants, classes, interfaces
    }
}

bool NativeArguments::addArray(const TPSTypeRec* t, uint8_t* data) {
    ArrayBlock* block = as<ArrayBlock*>(data);
    if (!block || block->length == 0) {
        pointer(nullptr);
        return true;
    }
    const TPSTypeRec* et = static_cast<const TPSTypeRec_Array*>(t)->elementType();
    // The host's byte buffer, and arrays of numbers and characters, are native arrays
    // already: the function works on the elements themselves.
    const bool direct = block->bytes || nativeScalar(et->baseType());
    if (!direct && !hasNativeImage(et)) return false;
    arrayAddRef(block);
    blocks_.push_back(block);
    if (direct) {
        if (block->bytes) ownByteStorage(block); // the function may write into the bytes
        pointer(block->data);
        return true;
    }
    // Records and static arrays: one packed image per element, read back afterwards since
    // the array is shared with the caller.
    std::string image;
    for (uint64_t i = 0; i < block->length; ++i)
        image += packImage(et, block->element(i));
    std::string& buffer = text(std::move(image));
    pointer(buffer.data());
    copyBack_.push_back([block, et, &buffer] {
        const uint64_t size = et->scriptSize();
        for (uint64_t i = 0; i < block->length && (i + 1) * size <= buffer.size(); ++i)
            unpackImage(et, block->element(i), std::string_view(buffer).substr(i * size, size));
    });
    return true;
}

bool NativeArguments::addReference(const TPSTypeRec* t, uint8_t* data) {
    const BaseType b = t->baseType();
    if (nativeScalar(b) || b == BaseType::Set) {
        pointer(data);
        return true;
    }
    switch (b) {
    case BaseType::String:
    case BaseType::PChar: {
        std::string& buffer = text(as<std::string>(data));
        buffer.push_back('\0'); // room for the terminator inside the buffer itself
        void*& holder = holders_.emplace_back(buffer.data());
        pointer(&holder);
        copyBack_.push_back([data, &buffer, &holder] {
            auto* p = static_cast<const char*>(holder);
            if (!p)
                as<std::string>(data).clear();
            else if (p == buffer.data())
                as<std::string>(data).assign(p, strnlen(p, buffer.size()));
            else
                as<std::string>(data).assign(p);
        });
        return true;
    }
    case BaseType::WideString: {
        std::u16string& buffer = wides_.emplace_back(as<std::u16string>(data));
        buffer.push_back(u'\0');
        void*& holder = holders_.emplace_back(buffer.data());
        pointer(&holder);
        copyBack_.push_back([data, &buffer, &holder] {
            auto* p = static_cast<const char16_t*>(holder);
            size_t n = 0;
            if (p == buffer.data())
                while (n < buffer.size() && p[n])
                    ++n;
            else if (p)
                while (p[n])
                    ++n;
            as<std::u16string>(data).assign(p ? p : u"", n);
        });
        return true;
    }
    case BaseType::Record:
    case BaseType::StaticArray: {
        if (!hasNativeImage(t)) return false;
        std::string& buffer = text(packImage(t, data));
        pointer(buffer.data());
        copyBack_.push_back([t, data, &buffer] { unpackImage(t, data, buffer); });
        return true;
    }
    case BaseType::Array:
        return addArray(t, data);
    default:
        return false; // pointers, procedural values, variants, classes, interfaces
    }
}

bool sameSignature(const ffi::NativeSignature& a, const ffi::NativeSignature& b) {
    return a.result == b.result && a.args == b.args;
}

// The native result type for the result slot's type; none when it is refused.
std::optional<NativeType> nativeResult(const TPSTypeRec* t) {
    if (t->baseType() == BaseType::PChar) return NativeType::Pointer;
    return nativeScalar(t->baseType());
}

bool storeResult(const TPSTypeRec* t, uint8_t* slot, const void* native) {
    if (t->baseType() == BaseType::PChar) {
        // The text belongs to the library and may change with its next call: copy it now.
        const char* p = nullptr;
        std::memcpy(&p, native, sizeof p);
        as<std::string>(slot) = p ? p : "";
        return true;
    }
    // Little-endian: a value widened to a whole register still starts with its own bytes.
    std::memcpy(slot, native, t->realSize());
    return true;
}

bool callImport(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& stack) {
    auto* import = static_cast<DllImport*>(proc.tag1);
    DllState* state = DllState::find(exec);
    if (!import || !state) return false;
    if (!import->address && !state->resolve(*import)) {
        proc.failed = true;
        return false;
    }

    const std::string& mode = import->callMode;
    if (mode.empty()) return false;
    const bool hasResult = mode[0] == '1';
    const size_t params = mode.size() - 1;
    const size_t items = params + (hasResult ? 1 : 0);
    if (stack.Count() < items) return false;

    NativeArguments args(exec, *state);
    for (size_t i = 0; i < params; ++i) {
        const int64_t index = -static_cast<int64_t>(i + 1 + (hasResult ? 1 : 0));
        bool ok;
        if (mode[i + 1] == '1') {
            ValueRef v = stack.GetItem(index); // follows the pointer item to the variable
            ok = args.addReference(v.type, v.data);
        } else {
            StackItem* it = stack.item(static_cast<uint32_t>(stack.Count() + index));
            ok = args.addValue(it->type, it->data());
        }
        if (!ok) return false;
    }

    ffi::NativeSignature sig;
    sig.args = args.types;
    StackItem* resultItem = hasResult ? stack.top() : nullptr;
    if (resultItem) {
        auto r = nativeResult(resultItem->type);
        if (!r) return false;
        sig.result = *r;
    }
    if (!import->call || !sameSignature(import->call->signature(), sig)) {
        import->call = ffi::ForeignCall::prepare(sig);
        if (!import->call) return false;
    }

    alignas(16) unsigned char result[32] = {};
    const bool failedBefore = state->callbackFailed;
    state->callbackFailed = false;
    std::string error;
    const bool called = import->call->call(import->address, args.values, result, &error);
    const bool callbackFailed = state->callbackFailed;
    state->callbackFailed = failedBefore;
    if (!called || callbackFailed) return false;
    args.copyBack();
    if (resultItem) storeResult(resultItem->type, resultItem->data(), result);
    return true;
}

} // namespace

bool DllCaller(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    // Whatever goes wrong while marshalling or calling is "Could not call proc".
    try {
        return callImport(exec, proc, stack);
    } catch (...) {
        return false;
    }
}

} // namespace tessaline::engine
