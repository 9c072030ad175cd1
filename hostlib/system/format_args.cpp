#include "format_args.h"

#include "engine/vm/convert.h"
#include "engine/vm/errors.h"
#include "engine/vm/values.h"

namespace tessaline::hostlib {

namespace {

using engine::BaseType;

FormatArg fromVariant(const engine::PSVariant& v) {
    if (v.vt() == engine::varBoolean) return FormatArg::other();
    if (v.isOrdinal()) return FormatArg::ofInteger(v.toInt64(), v.vt() == engine::varInt64);
    if (v.isReal()) return FormatArg::ofReal(v.toReal());
    if (v.isString()) return FormatArg::ofText(v.toString());
    return FormatArg::other();
}

FormatArg fromValue(engine::ValueRef v) {
    const BaseType t = v.type->baseType();
    if (v.type->isNamed("BOOLEAN")) return FormatArg::other();
    if (engine::isIntegerType(t)) return FormatArg::ofInteger(engine::readOrdinal(v), t == BaseType::S64);
    if (engine::isRealType(t)) return FormatArg::ofReal(engine::readReal(v));
    switch (t) {
    case BaseType::String:
    case BaseType::PChar:
    case BaseType::Char:
    case BaseType::WideString:
    case BaseType::WideChar:
        return FormatArg::ofText(engine::readString(v));
    case BaseType::Pointer: {
        const auto& p = engine::as<engine::PointerValue>(v.data);
        return FormatArg::ofPointer(
            reinterpret_cast<uintptr_t>(p.isNil() ? nullptr : engine::pointerTarget(p)));
    }
    case BaseType::Variant:
        return fromVariant(engine::readVariant(v));
    default:
        return FormatArg::other();
    }
}

} // namespace

std::vector<FormatArg> formatArgsOf(engine::ValueRef arrayOfConst) {
    std::vector<FormatArg> args;
    if (arrayOfConst.type->baseType() != BaseType::Array) engine::throwVm(engine::ExecError::ErTypeMismatch);
    const auto* block = engine::as<engine::ArrayBlock*>(arrayOfConst.data);
    if (!block || block->bytes) return args;
    for (uint64_t i = 0; i < block->length; ++i) {
        const uint8_t* slot = block->element(i);
        if (block->elementType->baseType() != BaseType::Pointer) {
            args.push_back(fromValue({const_cast<uint8_t*>(slot), block->elementType}));
            continue;
        }
        const auto& p = engine::as<engine::PointerValue>(slot);
        uint8_t* target = p.isNil() ? nullptr : engine::pointerTarget(p);
        args.push_back(target ? fromValue({target, p.type}) : FormatArg::other());
    }
    return args;
}

} // namespace tessaline::hostlib
