#pragma once
// The script's Variant: a tagged value with the variant type codes scripts see through
// VarType (varInteger, varString, ...). Arrays of variants hold their elements by value.
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces.h"

namespace tessaline::engine {

enum VarTypeCode : uint16_t {
    varEmpty = 0,
    varNull = 1,
    varSmallInt = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varDispatch = 9,
    varError = 10,
    varBoolean = 11,
    varVariant = 12,
    varUnknown = 13,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varString = 256,
    varArray = 0x2000,
};

class PSVariant {
public:
    PSVariant() = default;
    static PSVariant integer(uint16_t vt, int64_t v);
    static PSVariant real(uint16_t vt, double v); // varSingle, varDouble, varDate
    static PSVariant currency(int64_t scaled);    // value x 10000
    static PSVariant boolean(bool v);
    static PSVariant string(std::string s);
    static PSVariant wide(std::u16string s);
    static PSVariant null();
    static PSVariant array(std::vector<PSVariant> items);
    // An automation interface; the variant holds a counted reference to it.
    static PSVariant dispatch(ScriptInterface* p);

    uint16_t vt() const { return vt_; }
    bool isEmpty() const { return vt_ == varEmpty; }
    bool isNull() const { return vt_ == varNull; }
    bool isArray() const { return (vt_ & varArray) != 0; }
    bool isString() const { return vt_ == varString || vt_ == varOleStr; }
    bool isOrdinal() const;
    bool isReal() const {
        return vt_ == varSingle || vt_ == varDouble || vt_ == varDate || vt_ == varCurrency;
    }
    const std::vector<PSVariant>& items() const { return items_; }
    std::vector<PSVariant>& items() { return items_; }
    const std::string& str() const { return s_; }
    ScriptInterface* pointer() const { return p_.get(); }

    // Conversions; a value that does not convert raises error 20 "Type Mismatch" (Null
    // raises "Null variant error").
    int64_t toInt64() const;
    long double toReal() const;
    int64_t toCurrency() const;
    bool toBool() const;
    std::string toString() const;
    std::u16string toWide() const;

private:
    uint16_t vt_ = varEmpty;
    int64_t i_ = 0; // integers, Boolean (0/1), Currency (scaled)
    double d_ = 0;  // Single, Double, Date
    InterfaceRef p_;
    std::string s_;
    std::u16string w_;
    std::vector<PSVariant> items_;
};

// Arithmetic on variants by the CalcAssign operator codes 0..9; the result replaces `a`.
void variantCalc(PSVariant& a, uint8_t op, const PSVariant& b);
// -1, 0 or 1; numbers compare as numbers, strings by bytes.
int variantCompare(const PSVariant& a, const PSVariant& b);
PSVariant variantNeg(const PSVariant& a);
PSVariant variantIntNot(const PSVariant& a);

} // namespace tessaline::engine
