#include "arith.h"

#include <cmath>
#include <cstring>

#include "convert.h"
#include "engine/core/opcodes.h"
#include "errors.h"
#include "exec.h"

namespace tessaline::engine {

namespace {

[[noreturn]] void mismatch() {
    throwVm(ExecError::ErTypeMismatch);
}

// x op y for the real operators; false where realCalc raises an error.
bool realCalcTry(long double x, uint8_t op, long double y, long double& r) {
    return realOp(x, static_cast<CalcOp>(op), y, r) == RealOutcome::Ok;
}

long double realCalc(long double x, uint8_t op, long double y) {
    long double r = 0;
    switch (realOp(x, static_cast<CalcOp>(op), y, r)) {
    case RealOutcome::Ok:
        return r;
    case RealOutcome::DivideByZero:
        throwVm(ExecError::ErDivideByZero);
    case RealOutcome::MathError:
        throwVm(ExecError::ErMathError);
    default:
        mismatch();
    }
}

int64_t currencyOf(ValueRef v) {
    BaseType b = v.type->baseType();
    if (b == BaseType::Currency) return as<int64_t>(v.data);
    if (b == BaseType::Variant) return as<PSVariant>(v.data).toCurrency();
    int64_t units = 0;
    if (!realToCurrencyUnits(readReal(v), units)) throwVm(ExecError::ErMathError);
    return units;
}

int64_t currencyCalc(int64_t x, uint8_t op, int64_t y) {
    int64_t r = 0;
    switch (currencyOp(x, static_cast<CalcOp>(op), y, r)) {
    case RealOutcome::Ok:
        return r;
    case RealOutcome::DivideByZero:
        throwVm(ExecError::ErDivideByZero);
    case RealOutcome::MathError:
        throwVm(ExecError::ErMathError);
    default:
        mismatch();
    }
}

bool isStringLike(BaseType b) {
    return b == BaseType::String || b == BaseType::PChar || b == BaseType::Char;
}
bool isWideLike(BaseType b) {
    return b == BaseType::WideString || b == BaseType::WideChar;
}

// The right operand of the class operators is an integer holding a type number. It is
// range-checked before the cast to uint32_t, as a larger number would otherwise wrap round to some
// unrelated type.
const TPSTypeRec_Class* classTypeFrom(const TPSExec& exec, ValueRef typeNo) {
    if (!isIntegerType(typeNo.type->baseType())) mismatch();
    int64_t n = readOrdinal(typeNo);
    const TPSTypeRec* t = n >= 0 && n <= UINT32_MAX ? exec.GetTypeNo(static_cast<uint32_t>(n)) : nullptr;
    if (!t || t->baseType() != BaseType::Class) mismatch();
    return static_cast<const TPSTypeRec_Class*>(t);
}

// A nil object gives false, but the type number is resolved first, so a bad one raises even for
// nil.
bool objectIs(const TPSExec& exec, ValueRef obj, ValueRef typeNo) {
    if (obj.type->baseType() != BaseType::Class) mismatch();
    const TPSTypeRec_Class* ct = classTypeFrom(exec, typeNo);
    ScriptObject* o = liveObject(as<ObjectCell*>(obj.data));
    // Class names in the container keep the script's spelling; objects compare upper case.
    return o && o->isClass(nameUpper(ct->className()));
}

// Three-way comparison of two numbers.
int numberOrder(ValueRef l, ValueRef r) {
    if (isRealType(l.type->baseType()) || isRealType(r.type->baseType()))
        return threeWay(realOf(l), realOf(r));
    return threeWay(ordinalOf(l), ordinalOf(r)); // exact: every integer type fits in Int64
}

// Three-way comparison of two values for the ordering operators; equality-only kinds
// return through `equalOnly`.
int compareOrdered(ValueRef l, ValueRef r, bool& equalOnly) {
    const BaseType lb = l.type->baseType(), rb = r.type->baseType();
    equalOnly = false;
    if (lb == BaseType::Variant || rb == BaseType::Variant)
        return variantCompare(readVariant(l), readVariant(r));
    if (isNumberBase(lb) && isNumberBase(rb)) return numberOrder(l, r);
    if ((isStringLike(lb) || isWideLike(lb)) && (isStringLike(rb) || isWideLike(rb))) {
        if (isWideLike(lb) || isWideLike(rb)) {
            const int c = readWide(l).compare(readWide(r));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        if ((lb == BaseType::String || lb == BaseType::PChar) &&
            (rb == BaseType::String || rb == BaseType::PChar)) {
            const int c = as<std::string>(l.data).compare(as<std::string>(r.data)); // no copies
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        int c = readString(l).compare(readString(r));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (isOrdinalBase(lb) && isOrdinalBase(rb)) return threeWay(readOrdinal(l), readOrdinal(r));
    equalOnly = true;
    switch (lb) {
    case BaseType::Class:
        if (rb != lb) mismatch();
        return as<ObjectCell*>(l.data) == as<ObjectCell*>(r.data) ? 0 : 1;
    case BaseType::Interface:
        if (rb != lb) mismatch();
        return as<void*>(l.data) == as<void*>(r.data) ? 0 : 1;
    case BaseType::ProcPtr: {
        if (rb != lb) mismatch();
        const auto& a = as<ProcPtrValue>(l.data);
        const auto& b = as<ProcPtrValue>(r.data);
        return a.routine == b.routine && a.object == b.object && a.method == b.method ? 0 : 1;
    }
    case BaseType::Array:
        if (rb != lb) mismatch();
        return as<ArrayBlock*>(l.data) == as<ArrayBlock*>(r.data) ? 0 : 1;
    default:
        mismatch();
    }
}

} // namespace

void appendText(std::string& dest, ValueRef src) {
    const BaseType sb = src.type->baseType();
    if (sb == BaseType::U8 || sb == BaseType::Char) {
        checkTextSize(uint64_t{dest.size()} + 1);
        dest.push_back(static_cast<char>(as<uint8_t>(src.data)));
        return;
    }
    if (sb == BaseType::String || sb == BaseType::PChar) {
        // src may be dest itself (s := s + s); append reads it before it reallocates.
        const std::string& add = as<std::string>(src.data);
        checkTextSize(uint64_t{dest.size()} + add.size());
        dest.append(add);
        return;
    }
    std::string add = readString(src);
    checkTextSize(uint64_t{dest.size()} + add.size());
    dest.append(add);
}

void appendWide(std::u16string& dest, ValueRef src) {
    const BaseType sb = src.type->baseType();
    if (sb == BaseType::WideString) {
        const std::u16string& add = as<std::u16string>(src.data);
        checkTextSize(uint64_t{dest.size()} + add.size(), 2);
        dest.append(add);
        return;
    }
    std::u16string add = readWide(src);
    checkTextSize(uint64_t{dest.size()} + add.size(), 2);
    dest.append(add);
}

void calcAssign(const TPSExec& exec, ValueRef dest, uint8_t op, ValueRef src) {
    if (op > static_cast<uint8_t>(CalcOp::As)) mismatch();
    const BaseType db = dest.type->baseType(), sb = src.type->baseType();
    if (isIntegerType(db)) {
        if (!isIntegerType(sb) && sb != BaseType::Variant) mismatch();
        if (op == static_cast<uint8_t>(CalcOp::As)) mismatch();
        storeOrdinal(dest, integerCalc(db == BaseType::S64, readOrdinal(dest), op, readOrdinal(src)));
        return;
    }
    switch (db) {
    case BaseType::Single:
    case BaseType::Double:
    case BaseType::Extended: {
        if (!isNumberBase(sb) && sb != BaseType::Variant) mismatch();
        long double r = realCalc(readReal(dest), op, readReal(src));
        TPSTypeRec et(BaseType::Extended);
        assignValue(dest, {reinterpret_cast<uint8_t*>(&r), &et});
        return;
    }
    case BaseType::Currency:
        if (!isNumberBase(sb) && sb != BaseType::Variant) mismatch();
        as<int64_t>(dest.data) = currencyCalc(as<int64_t>(dest.data), op, currencyOf(src));
        return;
    case BaseType::String:
    case BaseType::PChar:
        if (op != 0) mismatch();
        if (!isStringLike(sb) && !isWideLike(sb) && sb != BaseType::Variant && sb != BaseType::U8) mismatch();
        appendText(as<std::string>(dest.data), src);
        return;
    case BaseType::WideString:
        if (op != 0) mismatch();
        if (!isStringLike(sb) && !isWideLike(sb) && sb != BaseType::Variant && sb != BaseType::U8) mismatch();
        appendWide(as<std::u16string>(dest.data), src);
        return;
    case BaseType::Set: {
        if (!sameTypeShape(dest.type, src.type)) mismatch();
        const uint32_t n = static_cast<const TPSTypeRec_Set*>(dest.type)->bytes();
        uint8_t* d = dest.data;
        const uint8_t* s = src.data;
        for (uint32_t i = 0; i < n; ++i) {
            switch (static_cast<CalcOp>(op)) {
            case CalcOp::Add:
                d[i] |= s[i];
                break;
            case CalcOp::Sub:
                d[i] &= static_cast<uint8_t>(~s[i]);
                break;
            case CalcOp::Mul:
                d[i] &= s[i];
                break;
            default:
                mismatch();
            }
        }
        return;
    }
    case BaseType::Variant: {
        PSVariant b = readVariant(src);
        PSVariant& a = as<PSVariant>(dest.data);
        PSVariant r = a;
        variantCalc(r, op, b);
        a = std::move(r);
        return;
    }
    case BaseType::Class:
        if (op != static_cast<uint8_t>(CalcOp::As)) mismatch();
        if (as<ObjectCell*>(dest.data) && !objectIs(exec, dest, src)) mismatch();
        return;
    default:
        mismatch();
    }
}

bool compareValues(const TPSExec& exec, uint8_t op, ValueRef left, ValueRef right) {
    switch (static_cast<CompareOp>(op)) {
    case CompareOp::In: {
        if (right.type->baseType() != BaseType::Set) mismatch();
        int64_t v = readOrdinal(left);
        const uint32_t bits = static_cast<const TPSTypeRec_Set*>(right.type)->bits();
        if (v < 0 || v >= bits) throwVm(ExecError::erOutofRecordRange);
        return (right.data[v / 8] >> (v % 8)) & 1;
    }
    case CompareOp::Is:
        return objectIs(exec, left, right);
    case CompareOp::GreaterEqual:
    case CompareOp::LessEqual:
    case CompareOp::Greater:
    case CompareOp::Less:
    case CompareOp::NotEqual:
    case CompareOp::Equal:
        break;
    default:
        mismatch();
    }
    if (left.type->baseType() == BaseType::Set) {
        if (!sameTypeShape(left.type, right.type)) mismatch();
        const uint32_t n = static_cast<const TPSTypeRec_Set*>(left.type)->bytes();
        bool sub = true, super = true, equal = true;
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t a = left.data[i], b = right.data[i];
            sub = sub && (a & ~b) == 0;
            super = super && (b & ~a) == 0;
            equal = equal && a == b;
        }
        switch (static_cast<CompareOp>(op)) {
        case CompareOp::GreaterEqual:
            return super;
        case CompareOp::LessEqual:
            return sub;
        case CompareOp::NotEqual:
            return !equal;
        case CompareOp::Equal:
            return equal;
        default:
            mismatch();
        }
    }
    bool equalOnly = false;
    int c = compareOrdered(left, right, equalOnly);
    if (equalOnly && op != static_cast<uint8_t>(CompareOp::NotEqual) &&
        op != static_cast<uint8_t>(CompareOp::Equal))
        mismatch();
    return orderedResult(static_cast<CompareOp>(op), c);
}

bool tryCalcNumber(ValueRef dest, uint8_t op, ValueRef src) {
    const BaseType db = dest.type->baseType(), sb = src.type->baseType();
    if (isIntegerType(db)) {
        if (!isIntegerType(sb) || op > static_cast<uint8_t>(CalcOp::Xor)) return false;
        const int64_t y = ordinalOf(src);
        if (y == 0 && (op == static_cast<uint8_t>(CalcOp::Div) || op == static_cast<uint8_t>(CalcOp::Mod)))
            return false;
        if (db == BaseType::S64) {
            as<int64_t>(dest.data) = integerCalc(true, as<int64_t>(dest.data), op, y);
            return true;
        }
        storeOrdinal(dest, integerCalc(false, ordinalOf(dest), op, y));
        return true;
    }
    if (!isFloatType(db) || !isNumberBase(sb)) return false;
    long double r;
    return realCalcTry(realOf(dest), op, realOf(src), r) && storeFloat(dest, r);
}

bool tryAssignNumber(ValueRef dest, ValueRef src) {
    const BaseType db = dest.type->baseType(), sb = src.type->baseType();
    if (dest.type == src.type && isNumberBase(db)) {
        // assignValue's copy, to the byte (NaNs too).
        if (db == BaseType::S64 || db == BaseType::Double)
            std::memmove(dest.data, src.data, 8);
        else
            copyValue(dest.type, dest.data, src.data);
        return true;
    }
    if (isIntegerType(db) && isIntegerType(sb)) {
        storeOrdinal(dest, ordinalOf(src));
        return true;
    }
    return isFloatType(db) && isNumberBase(sb) && storeFloat(dest, realOf(src));
}

bool tryCompareNumbers(uint8_t op, ValueRef left, ValueRef right, bool& result) {
    if (op > static_cast<uint8_t>(CompareOp::Equal) || !isNumberBase(left.type->baseType()) ||
        !isNumberBase(right.type->baseType()))
        return false;
    result = orderedResult(static_cast<CompareOp>(op), numberOrder(left, right));
    return true;
}

void negate(ValueRef v) {
    const BaseType b = v.type->baseType();
    if (isIntegerType(b)) {
        storeOrdinal(v, static_cast<int64_t>(0 - static_cast<uint64_t>(readOrdinal(v))));
        return;
    }
    switch (b) {
    case BaseType::Single:
        as<float>(v.data) = -as<float>(v.data);
        return;
    case BaseType::Double:
        as<double>(v.data) = -as<double>(v.data);
        return;
    case BaseType::Extended:
        as<long double>(v.data) = -as<long double>(v.data);
        return;
    case BaseType::Currency:
        as<int64_t>(v.data) = static_cast<int64_t>(0 - static_cast<uint64_t>(as<int64_t>(v.data)));
        return;
    case BaseType::Variant:
        as<PSVariant>(v.data) = variantNeg(as<PSVariant>(v.data));
        return;
    default:
        mismatch();
    }
}

// Any nonzero integer counts as true, so 5 becomes 0 and 0 becomes 1. A Variant ends up holding a
// boolean, whatever it held before.
void boolNot(ValueRef v) {
    const BaseType b = v.type->baseType();
    if (isIntegerType(b)) {
        storeOrdinal(v, readOrdinal(v) == 0 ? 1 : 0);
        return;
    }
    if (b == BaseType::Variant) {
        PSVariant& var = as<PSVariant>(v.data);
        var = PSVariant::boolean(!var.toBool());
        return;
    }
    mismatch();
}

// Flips every bit within the value's own width: Byte 5 becomes 250.
void intNot(ValueRef v) {
    const BaseType b = v.type->baseType();
    if (isIntegerType(b)) {
        storeOrdinal(v, ~readOrdinal(v));
        return;
    }
    if (b == BaseType::Variant) {
        as<PSVariant>(v.data) = variantIntNot(as<PSVariant>(v.data));
        return;
    }
    mismatch();
}

// Integers, Int64 and the character types (Succ and Pred of a Char), wrapping at the
// type's size.
void increment(ValueRef v, int delta) {
    if (!isOrdinalBase(v.type->baseType())) mismatch();
    storeOrdinal(v, static_cast<int64_t>(static_cast<uint64_t>(readOrdinal(v)) +
                                         static_cast<uint64_t>(int64_t{delta})));
}

} // namespace tessaline::engine
