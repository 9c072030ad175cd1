#pragma once
// Expression trees and instruction operands of the code generator.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/compiler/types.h"
#include "engine/core/code_builder.h"
#include "engine/core/container_format.h"
#include "engine/core/operators.h"

namespace tessaline::engine {

// The compiler's name for the binary operators (engine/core/operators.h): arithmetic ones
// compile to CalcAssign (calcOpFor), relational ones to Compare (compareOpFor).
using Op = BinaryOp;

// An operand as the instructions encode it, with the type of the value it denotes.
struct Loc {
    Operand op;
    TPSType* type = nullptr;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// One step of a variable access: a field, or an element by a constant or computed index.
struct Selector {
    bool constIndex = true;
    uint32_t index = 0;      // field number or element index (already reduced by the lower bound)
    ExprPtr indexExpr;       // computed index, already reduced
    TPSType* type = nullptr; // type after this step
};

struct Expr {
    enum class Kind : uint8_t {
        Const, // cv
        Var,   // varNo + selectors
        Nil,
        ProcPtr,   // @routine: cv.i is the routine number
        ArrayCtor, // [ args ]
        Not,
        Neg,      // a
        Convert,  // a converted to type (explicit conversion, CHR, ORD)
        Binary,   // op, a, b
        Call,     // procNo with args
        CallVar,  // a is the procedural value, args
        TypeRef,  // cv.i is the type number of refType
        StrIndex, // a is the string, b the index (read: StrGet)
        Succ,
        Pred,     // a
        Property, // a is the object, args the index values, item the property
    };
    Kind kind;
    TPSType* type = nullptr;
    DeclPos pos;
    ConstValue cv;
    // Var
    uint32_t varNo = 0;
    TPSVar* global = nullptr;
    bool isVariable = false; // writable designator
    std::vector<Selector> sel;
    // Operators
    Op op = Op::Add;
    ExprPtr a, b;
    // Calls
    int32_t procNo = -1;
    const TPSParametersDecl* decl = nullptr;
    std::vector<ExprPtr> args;
    TPSType* refType = nullptr;
    TPSDelphiClassItem* item = nullptr;
    uint32_t height = 1; // depth of the tree below, capped by the parser

    explicit Expr(Kind k) : kind(k) {}
    bool isConst() const { return kind == Kind::Const; }
};

} // namespace tessaline::engine
