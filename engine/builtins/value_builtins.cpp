// Built-ins that look at values of any type: dynamic-array length, SizeOf, ASSIGNED, and
// the variant helpers; and IDispatchInvoke, which this platform cannot serve.
#include "engine/builtins/handlers.h"
#include "engine/builtins/host_call.h"
#include "engine/vm/convert.h"
#include "engine/vm/errors.h"

namespace tessaline::engine::builtins {

namespace {

// The dynamic array a var argument refers to; nullptr when it is no dynamic array. A
// byte block (the host's byte buffer) has no elements to count or resize: error 12.
ArrayBlock** arrayVar(TPSStack& stack, int64_t index, const TPSTypeRec_Array** type) {
    ValueRef v = stack.GetItem(index);
    if (v.type->baseType() != BaseType::Array) return nullptr;
    ArrayBlock** slot = &as<ArrayBlock*>(v.data);
    if (*slot && (*slot)->bytes) throwVm(ExecError::ErTypeMismatch);
    *type = static_cast<const TPSTypeRec_Array*>(v.type);
    return slot;
}

} // namespace

// function GetArrayLength(var arr): integer;
bool getArrayLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const TPSTypeRec_Array* type = nullptr;
    ArrayBlock** slot = arrayVar(stack, fnArg(1), &type);
    if (!slot) return false;
    stack.SetInt(kResult, *slot ? static_cast<int32_t>((*slot)->length) : 0);
    return true;
}

// procedure SetArrayLength(var arr; count: LongInt);
// A block shared with other variables (or a constant block) is copied first, so the
// others keep their length and contents; a negative length is a range error, as in
// Object Pascal.
bool setArrayLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const TPSTypeRec_Array* type = nullptr;
    ArrayBlock** slot = arrayVar(stack, procArg(1), &type);
    if (!slot) return false;
    const int32_t count = stack.GetInt(procArg(2));
    if (count < 0) throwVm(ExecError::erException, "Range check error");
    engine::setArrayLength(*slot, type->elementType(), static_cast<uint64_t>(count));
    return true;
}

// function SizeOf(Data): Longint; the size a script sees for the argument's type.
bool sizeOf(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    ValueRef v = rawItem(stack, fnArg(1));
    stack.SetInt(kResult, static_cast<int32_t>(v.type->scriptSize()));
    return true;
}

// function !ASSIGNED(I): Boolean; the argument is pushed as the value it is.
bool assigned(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    ValueRef v = rawItem(stack, fnArg(1));
    bool result;
    switch (v.type->baseType()) {
    case BaseType::String:
    case BaseType::PChar:
        result = !as<std::string>(v.data).empty();
        break;
    case BaseType::WideString:
        result = !as<std::u16string>(v.data).empty();
        break;
    case BaseType::Array: {
        const ArrayBlock* b = as<ArrayBlock*>(v.data);
        result = b && b->length > 0;
        break;
    }
    case BaseType::Class:
    case BaseType::Interface:
        result = as<void*>(v.data) != nullptr;
        break;
    default:
        if (!isOrdinalBase(v.type->baseType())) throwVm(ExecError::ErTypeMismatch);
        result = readOrdinal(v) != 0;
    }
    setBoolean(stack, kResult, result);
    return true;
}

// function Unassigned: Variant;
bool unassigned(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    setVariant(stack, kResult, PSVariant());
    return true;
}

// function Null: Variant;
bool null(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    setVariant(stack, kResult, PSVariant::null());
    return true;
}

// function VarIsEmpty(const V: Variant): Boolean;
bool varIsEmpty(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    setBoolean(stack, kResult, readVariant(stack.GetItem(fnArg(1))).isEmpty());
    return true;
}

// function VarIsNull(const V: Variant): Boolean;
bool varIsNull(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    setBoolean(stack, kResult, readVariant(stack.GetItem(fnArg(1))).isNull());
    return true;
}

// function VarType(const V: Variant): TVarType;
bool varType(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetUInt(kResult, readVariant(stack.GetItem(fnArg(1))).vt());
    return true;
}

// function IDispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: String;
//   Par: array of variant): variant;
// Late-bound calls need automation objects, which do not exist on this platform: every
// call ends with an exception that says so.
bool iDispatchInvoke(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    ValueRef self = stack.GetItem(fnArg(1));
    const bool isNil = self.type->baseType() == BaseType::Interface ? as<void*>(self.data) == nullptr
                       : self.type->baseType() == BaseType::Variant
                           ? as<PSVariant>(self.data).pointer() == nullptr
                           : true;
    if (isNil) throwVm(ExecError::erException, "NIL Interface Exception");
    throwVm(ExecError::erException, "IDispatchInvoke: automation objects are not available on this system");
}

} // namespace tessaline::engine::builtins
