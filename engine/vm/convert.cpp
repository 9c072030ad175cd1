/*
 * Moves values between types. assignValue picks the conversion by the destination's base type,
 * reads the source through the reader for ordinals, reals, text or variants, and writes the result
 * in the destination's own form. Two values that share one type record skip this and go straight
 * to copyValue. Pairs without a conversion raise a type mismatch. A real that does not fit a
 * Single, Double, Currency or Int64 raises a math error, while an integer put into a narrower
 * ordinal wraps silently.
 */
#include "convert.h"

#include <cmath>
#include <cstring>

#include "engine/core/arithmetic.h"
#include "errors.h"
#include "text.h"

namespace tessaline::engine {

namespace {

[[noreturn]] void mismatch() {
    throwVm(ExecError::ErTypeMismatch);
}

// Values that convert to text when assigned to a string or wide string.
bool isTextSource(BaseType b) {
    switch (b) {
    case BaseType::U8:
    case BaseType::Char:
    case BaseType::String:
    case BaseType::PChar:
    case BaseType::WideString:
    case BaseType::WideChar:
    case BaseType::Variant:
        return true;
    default:
        return false;
    }
}

int64_t realToInt64(long double r) {
    r = std::trunc(r);
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. The upper bound is exclusive
    // because 2^63 itself does not fit, and the negated test also catches NaN, which fails both
    // comparisons. Without the check the cast below would be undefined for such values.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) throwVm(ExecError::ErMathError);
    return static_cast<int64_t>(r);
}

int64_t realToCurrency(long double r) {
    int64_t units = 0;
    if (!realToCurrencyUnits(r, units)) throwVm(ExecError::ErMathError);
    return units;
}

} // namespace

bool storeFloat(ValueRef dest, long double v) {
    switch (dest.type->baseType()) {
    case BaseType::Single: {
        auto f = static_cast<float>(v);
        // Fails just where narrowing turned a finite value into infinity, such as 1e39 into a
        // Single. An infinity or NaN that came in as such is stored; callers that must refuse
        // those use checkedReal.
        if (std::isinf(f) && std::isfinite(v)) return false;
        as<float>(dest.data) = f;
        return true;
    }
    case BaseType::Double: {
        auto d = static_cast<double>(v);
        if (std::isinf(d) && std::isfinite(v)) return false;
        as<double>(dest.data) = d;
        return true;
    }
    // Every other base type is written as a long double, so callers must pass a Single, Double or
    // Extended destination; storeReal filters the types before it calls here.
    default:
        as<long double>(dest.data) = v;
        return true;
    }
}

namespace {

void storeReal(ValueRef dest, long double v) {
    switch (dest.type->baseType()) {
    case BaseType::Single:
    case BaseType::Double:
    case BaseType::Extended:
        if (!storeFloat(dest, v)) throwVm(ExecError::ErMathError);
        return;
    case BaseType::Currency:
        as<int64_t>(dest.data) = realToCurrency(v);
        return;
    case BaseType::S64:
        // An Int64 destination drops the fraction instead of rounding it.
        as<int64_t>(dest.data) = realToInt64(v);
        return;
    default:
        mismatch();
    }
}

PSVariant arrayToVariant(const TPSTypeRec* elemType, const uint8_t* data, uint64_t count, uint64_t elemSize) {
    // Checked before the reserve, and by dividing the limit, so that a huge count cannot overflow
    // a multiplication.
    if (count > kMaxValueBytes / sizeof(PSVariant)) throwVm(ExecError::erOutOfMemory);
    std::vector<PSVariant> items;
    items.reserve(count);
    // Elements go through readVariant one by one, so nested arrays become nested variant arrays,
    // and one element without a variant form fails the whole conversion. The const_cast is needed
    // because ValueRef holds a mutable pointer; the data is just read.
    for (uint64_t i = 0; i < count; ++i)
        items.push_back(readVariant({const_cast<uint8_t*>(data + i * elemSize), elemType}));
    return PSVariant::array(std::move(items));
}

} // namespace

bool isOrdinalBase(BaseType t) {
    return isIntegerType(t) || t == BaseType::Char || t == BaseType::WideChar;
}


long double checkedReal(long double v) {
    if (!std::isfinite(v)) throwVm(ExecError::ErMathError);
    return v;
}

int64_t readOrdinal(ValueRef v) {
    const uint8_t* p = v.data;
    switch (v.type->baseType()) {
    case BaseType::U8:
    case BaseType::Char:
        return as<uint8_t>(p);
    case BaseType::S8:
        return as<int8_t>(p);
    case BaseType::U16:
    case BaseType::WideChar:
        return as<uint16_t>(p);
    case BaseType::S16:
        return as<int16_t>(p);
    case BaseType::U32:
        return as<uint32_t>(p);
    case BaseType::S32:
        return as<int32_t>(p);
    case BaseType::S64:
        return as<int64_t>(p);
    case BaseType::Variant: {
        const PSVariant& var = as<PSVariant>(p);
        // A one-character string gives its character code, not its numeric value: "7" gives 55.
        // The cast through uint8_t keeps codes above 127 from turning negative. Strings of other
        // lengths are left to toInt64.
        if (var.vt() == varString && var.str().size() == 1) return static_cast<uint8_t>(var.str()[0]);
        if (var.vt() == varOleStr && var.toWide().size() == 1) return var.toWide()[0];
        return var.toInt64();
    }
    default:
        mismatch();
    }
}

long double readReal(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::Single:
        return as<float>(v.data);
    case BaseType::Double:
        return as<double>(v.data);
    case BaseType::Extended:
        return as<long double>(v.data);
    case BaseType::Currency:
        return currencyUnitsToReal(as<int64_t>(v.data));
    case BaseType::Variant:
        return as<PSVariant>(v.data).toReal();
    default:
        // Char and WideChar are refused here although readOrdinal would accept them: a character
        // does not turn into a real by itself.
        if (isIntegerType(v.type->baseType())) return static_cast<long double>(readOrdinal(v));
        mismatch();
    }
}

std::string readString(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::String:
    case BaseType::PChar:
        return as<std::string>(v.data);
    case BaseType::U8:
    case BaseType::Char:
        // The byte is taken as a character code, so 65 gives "A" and not "65".
        return std::string(1, static_cast<char>(as<uint8_t>(v.data)));
    case BaseType::WideString:
        return wideToBytes(as<std::u16string>(v.data));
    case BaseType::WideChar:
        return wideToBytes(std::u16string(1, as<char16_t>(v.data)));
    case BaseType::Variant:
        return as<PSVariant>(v.data).toString();
    default:
        mismatch();
    }
}

std::u16string readWide(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::WideString:
        return as<std::u16string>(v.data);
    case BaseType::WideChar:
        return std::u16string(1, as<char16_t>(v.data));
    case BaseType::U8:
    case BaseType::Char:
        // A single byte is widened to the code unit of the same number, without the bytesToWide
        // conversion that String and PChar take in the default branch. Types that are not text
        // also land there and raise the mismatch inside readString.
        return std::u16string(1, static_cast<char16_t>(as<uint8_t>(v.data)));
    case BaseType::Variant:
        return as<PSVariant>(v.data).toWide();
    default:
        return bytesToWide(readString(v));
    }
}

PSVariant readVariant(ValueRef v) {
    const TPSTypeRec* t = v.type;
    const uint8_t* p = v.data;
    switch (t->baseType()) {
    case BaseType::Variant:
        return as<PSVariant>(p);
    case BaseType::U8:
        // Boolean has no base type of its own here: a U8 is told apart by its type name, and any
        // nonzero byte becomes true.
        if (t->isNamed("BOOLEAN")) return PSVariant::boolean(as<uint8_t>(p) != 0);
        return PSVariant::integer(varByte, as<uint8_t>(p));
    case BaseType::S8:
        return PSVariant::integer(varShortInt, as<int8_t>(p));
    case BaseType::U16:
        return PSVariant::integer(varWord, as<uint16_t>(p));
    case BaseType::S16:
        return PSVariant::integer(varSmallInt, as<int16_t>(p));
    case BaseType::U32:
        return PSVariant::integer(varLongWord, as<uint32_t>(p));
    case BaseType::S32:
        return PSVariant::integer(varInteger, as<int32_t>(p));
    case BaseType::S64:
        return PSVariant::integer(varInt64, as<int64_t>(p));
    case BaseType::Single:
        return PSVariant::real(varDouble, as<float>(p));
    case BaseType::Extended:
        // Variants hold reals as double, so an Extended loses whatever precision it has beyond
        // that.
        return PSVariant::real(varDouble, static_cast<double>(as<long double>(p)));
    case BaseType::Double:
        // A date shares the storage of a Double, so the type name alone decides whether the
        // variant is marked as a date.
        return PSVariant::real(t->isNamed("TDATETIME") ? varDate : varDouble, as<double>(p));
    case BaseType::Currency:
        return PSVariant::currency(as<int64_t>(p));
    case BaseType::String:
    case BaseType::PChar:
        return PSVariant::string(as<std::string>(p));
    case BaseType::Char:
        return PSVariant::string(std::string(1, static_cast<char>(as<uint8_t>(p))));
    case BaseType::WideString:
        return PSVariant::wide(as<std::u16string>(p));
    case BaseType::WideChar:
        // Unlike Char, which becomes a one-character string, a WideChar becomes a number: the Char
        // "A" gives the text "A", the WideChar "A" gives 65.
        return PSVariant::integer(varWord, as<uint16_t>(p));
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        if (!r->plain()) mismatch(); // references must never become bytes
        return PSVariant::string(recordToBytes(r, p));
    }
    case BaseType::Array: {
        ArrayBlock* b = as<ArrayBlock*>(p);
        // A nil dynamic array is an empty one and gives an array variant with no items; the block
        // must not be touched before this test.
        if (!b) return PSVariant::array({});
        if (b->bytes) mismatch(); // a byte buffer is not an array of variants
        return arrayToVariant(b->elementType, b->data, b->length, b->elementSize);
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        // A static array has no block: its elements lie in the value itself, realSize bytes apart.
        return arrayToVariant(a->elementType(), p, a->count(), a->elementType()->realSize());
    }
    case BaseType::Interface:
        if (t->isNamed("IDISPATCH")) return PSVariant::dispatch(interfaceOf(p));
        mismatch();
    default:
        mismatch();
    }
}

// Signed and unsigned types of one width share a case because the stored low bits are the same.
// 300 into a Byte leaves 44, and -1 into a Word leaves 65535.
void storeOrdinal(ValueRef dest, int64_t v) {
    uint8_t* p = dest.data;
    switch (dest.type->baseType()) {
    case BaseType::U8:
    case BaseType::S8:
    case BaseType::Char:
        as<uint8_t>(p) = static_cast<uint8_t>(v);
        return;
    case BaseType::U16:
    case BaseType::S16:
    case BaseType::WideChar:
        as<uint16_t>(p) = static_cast<uint16_t>(v);
        return;
    case BaseType::U32:
    case BaseType::S32:
        as<uint32_t>(p) = static_cast<uint32_t>(v);
        return;
    case BaseType::S64:
        as<int64_t>(p) = v;
        return;
    default:
        mismatch();
    }
}

void assignValue(ValueRef dest, ValueRef src) {
    const TPSTypeRec* dt = dest.type;
    const TPSTypeRec* st = src.type;
    // Compares the type records by address. Types that are separate records but equal in structure
    // miss this path and are matched further down by sameTypeShape.
    if (dt == st) {
        copyValue(dt, dest.data, src.data);
        return;
    }
    const BaseType sb = st->baseType();
    if (takesOrdinal(dt->baseType())) {
        // Reals are refused, so no fraction is dropped silently on the way to an integer of up to
        // 32 bits. A variant is read by readOrdinal and follows its one-character rule.
        if (!isOrdinalBase(sb) && sb != BaseType::Variant) mismatch();
        storeOrdinal(dest, readOrdinal(src));
        return;
    }
    switch (dt->baseType()) {
    case BaseType::S64:
        // Char and WideChar do not convert to Int64, although the narrower integers accept them;
        // they fall through to the mismatch below.
        if (isOrdinalBase(sb) && sb != BaseType::Char && sb != BaseType::WideChar) {
            as<int64_t>(dest.data) = readOrdinal(src);
            return;
        }
        if (sb == BaseType::Variant) {
            // Calls toInt64 directly instead of readOrdinal, so the special reading of a
            // one-character string as its character code does not apply to an Int64 destination.
            as<int64_t>(dest.data) = as<PSVariant>(src.data).toInt64();
            return;
        }
        if (!isRealType(sb)) mismatch();
        // Real sources are truncated and range-checked: a Double of 2.75 gives 2, and 1e30 raises
        // a math error.
        storeReal(dest, readReal(src));
        return;
    case BaseType::Single:
    case BaseType::Double:
    case BaseType::Extended:
    case BaseType::Currency:
        if (!isNumberBase(sb) && sb != BaseType::Variant) mismatch();
        if (dt->baseType() == BaseType::Currency && sb == BaseType::Variant) {
            // Taken straight from the variant, without the detour through long double that the
            // other real destinations make.
            as<int64_t>(dest.data) = as<PSVariant>(src.data).toCurrency();
            return;
        }
        if (dt->baseType() == BaseType::Currency && isIntegerType(sb)) {
            long double v = static_cast<long double>(readOrdinal(src));
            as<int64_t>(dest.data) = realToCurrency(v);
            return;
        }
        storeReal(dest, readReal(src));
        return;
    case BaseType::String:
    case BaseType::PChar:
        if (!isTextSource(sb)) mismatch();
        as<std::string>(dest.data) = readString(src);
        return;
    case BaseType::WideString:
        if (!isTextSource(sb)) mismatch();
        as<std::u16string>(dest.data) = readWide(src);
        return;
    case BaseType::Variant:
        // readVariant builds the whole value first, so a source that cannot be converted raises
        // its error while the destination still holds its old value.
        as<PSVariant>(dest.data) = readVariant(src);
        return;
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(dt);
        if (sb == BaseType::Record && sameTypeShape(dt, st)) {
            copyValue(dt, dest.data, src.data);
            return;
        }
        // Raw bytes may fill a plain record only; in other records they would overwrite references
        // that need counting or releasing.
        if (sb == BaseType::Variant && r->plain()) {
            const PSVariant& var = as<PSVariant>(src.data);
            if (var.vt() != varString) mismatch();
            // Bytes beyond the record are ignored; a shorter string leaves the rest as it was.
            std::string image = recordToBytes(r, dest.data);
            // With an 8-byte image and a 3-character string, bytes 0 to 2 come from the string and
            // bytes 3 to 7 keep what was read from the record just before.
            std::memcpy(image.data(), var.str().data(), std::min(image.size(), var.str().size()));
            recordFromBytes(r, dest.data, image);
            return;
        }
        mismatch();
    }
    case BaseType::Array: {
        auto* at = static_cast<const TPSTypeRec_Array*>(dt);
        if (sb == BaseType::Array && sameTypeShape(dt, st)) {
            copyValue(dt, dest.data, src.data);
            return;
        }
        if (sb == BaseType::StaticArray) {
            auto* sa = static_cast<const TPSTypeRec_StaticArray*>(st);
            if (!sameTypeShape(at->elementType(), sa->elementType())) mismatch();
            // An empty static array gives a nil block; the loop below then makes no pass, so b is
            // not dereferenced.
            ArrayBlock* b = sa->count() ? newArrayBlock(at->elementType(), sa->count()) : nullptr;
            const uint64_t es = sa->elementType()->realSize();
            for (uint32_t i = 0; i < sa->count(); ++i)
                copyValue(at->elementType(), b->element(i), src.data + i * es);
            // The new block is filled before the old one is released, so an error while copying
            // leaves the destination's array as it was.
            arrayRelease(as<ArrayBlock*>(dest.data));
            as<ArrayBlock*>(dest.data) = b;
            return;
        }
        mismatch();
    }
    case BaseType::StaticArray:
    case BaseType::Set:
        // No element is converted here: an array of Integer cannot fill an array of Byte, even
        // with equal counts.
        if (!sameTypeShape(dt, st)) mismatch();
        copyValue(dt, dest.data, src.data);
        return;
    case BaseType::ProcPtr:
        if (sb == BaseType::U32) {
            // A bare U32 supplies the first field alone; the two pointers are set to null so that
            // nothing stays from the previous value.
            as<ProcPtrValue>(dest.data) = ProcPtrValue{as<uint32_t>(src.data), nullptr, nullptr};
            return;
        }
        if (sb != BaseType::ProcPtr) mismatch();
        as<ProcPtrValue>(dest.data) = as<ProcPtrValue>(src.data);
        return;
    case BaseType::Class:
        if (sb != BaseType::Class) mismatch();
        copyValue(dt, dest.data, src.data);
        return;
    case BaseType::Interface:
        if (sb == BaseType::Interface) {
            storeInterface(dest.data, interfaceOf(src.data));
            return;
        }
        if (sb == BaseType::Variant && dt->isNamed("IDISPATCH")) {
            const PSVariant& var = as<PSVariant>(src.data);
            if (var.vt() == varDispatch || var.vt() == varUnknown) {
                storeInterface(dest.data, var.pointer());
                return;
            }
            // An empty variant acts as nil: the destination lets go of the interface it holds.
            // Variants of other kinds are a mismatch.
            if (var.isEmpty()) {
                releaseInterface(dest.data);
                return;
            }
            mismatch();
        }
        if (sb == BaseType::Class) {
            // The object must offer the destination's interface; nil gives nil.
            ScriptObject* object = liveObject(as<ObjectCell*>(src.data));
            if (!object) {
                releaseInterface(dest.data);
                return;
            }
            ScriptInterface* i =
                objectInterface(object, static_cast<const TPSTypeRec_Interface*>(dt)->guid());
            // Thrown before the store, so the destination keeps its previous interface when the
            // object does not offer the wanted one.
            if (!i) throwVm(ExecError::erInterfaceNotSupported);
            storeAdoptedInterface(dest.data, i);
            return;
        }
        mismatch();
    default:
        mismatch();
    }
}

} // namespace tessaline::engine
