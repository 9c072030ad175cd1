// A folded constant expression is the same value, of the same type, as the same expression
// computed at run time from variables that hold the operands: for every operator over
// pairs of typed operands (edge values of every integer type, shift counts past the
// width, negative division, Boolean operators, reals, Currency, mixed signed and unsigned
// comparisons, narrow and wide text). The run-time half runs through the fast loop and through the
// interpreter alone. Where folding refuses (division by zero, overflow), the run raises
// the same error.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/engine/frame_fixture.h"

namespace tessaline::engine::testing {
namespace {

struct Operand {
    const char* type;  // declared type of the variable
    const char* value; // a constant expression of that type
    bool zero = false; // no div or mod by it (the error table covers those)
};

// The operand groups: each pair within a group takes every operator of the group.
const Operand kIntegers[] = {
    {"Integer", "Integer(7)"},
    {"Integer", "Integer(-7)"},
    {"Integer", "Integer(2147483647)"},
    {"Integer", "Integer(-2147483648)"},
    {"Integer", "Integer(0)", true},
    {"Integer", "Integer(-1)"},
    {"Integer", "Integer(40)"},
    {"Int64", "Int64(9223372036854775807)"},
    {"Int64", "Int64($8000000000000000)"},
    {"Int64", "Int64(-1)"},
    {"Int64", "Int64(-5000000003)"},
    {"Int64", "Int64(65)"},
    {"Cardinal", "Cardinal(4294967295)"},
    {"Cardinal", "Cardinal(4000000000)"},
    {"Cardinal", "Cardinal(3)"},
    {"Byte", "Byte(200)"},
    {"Byte", "Byte(255)"},
    {"Word", "Word(65535)"},
    {"Word", "Word(40000)"},
    {"ShortInt", "ShortInt(-128)"},
    {"ShortInt", "ShortInt(100)"},
    {"SmallInt", "SmallInt(-32768)"},
    {"SmallInt", "SmallInt(32767)"},
};
const char* const kIntegerOps[] = {"+",  "-",   "*", "/",  "div", "mod", "shl", "shr", "and",
                                   "or", "xor", "=", "<>", "<",   ">",   "<=",  ">="};

const Operand kBooleans[] = {{"Boolean", "True"}, {"Boolean", "False"}};
const char* const kBooleanOps[] = {"and", "or", "xor", "=", "<>", "<", ">", "<=", ">="};

const Operand kReals[] = {
    {"Double", "Double(1.5)"},
    {"Double", "Double(-2.25)"},
    {"Single", "Single(0.1)"},
    {"Extended", "Extended(1e30)"},
    {"Integer", "Integer(3)"},
    {"Int64", "Int64(5000000000)"},
    {"Double", "Double(0)", true},
    // Products and quotients of these round twice (to Extended, then to Double), and
    // differ from the ones rounded once.
    {"Double", "Double(5521446077)"},
    {"Double", "Double(6548427115)"},
    {"Double", "Double(3383030883935782)"},
    {"Double", "Double(15287961)"},
};
const char* const kRealOps[] = {"+", "-", "*", "/", "=", "<>", "<", ">", "<=", ">="};

// Currency (fixed point, 1/10000 units) with reals and integers.
const Operand kCurrencies[] = {
    {"Currency", "Currency(1.00005)"}, {"Currency", "Currency(3)"},   {"Currency", "Currency(-2.5)"},
    {"Currency", "Currency(0)", true}, {"Double", "Double(1.00005)"}, {"Integer", "Integer(7)"},
};

// Text: bytes that are UTF-8 ("\xC3\xA9" is e acute), a byte that is not, wide characters.
const Operand kTexts[] = {
    {"string", "'\xC3\xA9'"},
    {"string", "'ab'"},
    {"Char", "'a'"},
    {"Char", "#200"},
    {"WideChar", "WideChar(9786)"},
    {"WideChar", "WideChar(233)"},
    {"WideString", "'x'#9786"},
};
const char* const kTextOps[] = {"+", "=", "<>", "<", ">", "<=", ">="};

bool isDivision(const std::string& op) {
    return op == "div" || op == "mod" || op == "/";
}
bool bothIntegers(const Operand& a, const Operand& b) {
    auto isInt = [](const Operand& o) {
        const std::string t = o.type;
        return t != "Double" && t != "Single" && t != "Extended";
    };
    return isInt(a) && isInt(b);
}

// Check prints one line per operator: the operator, then the folded and the computed
// value as "<VarType>:<text>", then whether the two Variants are equal.
constexpr const char* kCheck = R"(
function Show(v: Variant): string;
begin
  case VarType(v) of
    varSingle, varDouble, varCurrency: Result := FloatToStr(v);
    varBoolean: if v then Result := 'True' else Result := 'False';
    varString, varOleStr: Result := v;
  else
    Result := Int64ToStr(v);
  end;
  Result := IntToStr(VarType(v)) + ':' + Result;
end;

procedure Check(what: string; v, w: Variant);
var same: string;
begin
  if (VarType(v) = VarType(w)) and (v = w) then same := 'same' else same := 'differ';
  Print(what + ' ' + Show(v) + ' ' + Show(w) + ' ' + same);
end;
)";

class FoldedEqualsRun : public FrameFixture<TPSScript> {
protected:
    // The script for one operand pair: constants folded from the two typed constants, and
    // the same expressions over two variables.
    // `holder`: a type both arithmetic results pass through before their Variants (a
    // Currency constant is written as an Extended, so its Variant would not say Currency).
    static std::string scriptFor(const Operand& l, const Operand& r, const std::vector<std::string>& ops,
                                 const char* holder) {
        std::ostringstream s;
        s << "const\n";
        for (size_t i = 0; i < ops.size(); ++i)
            s << "  c" << i << " = " << l.value << ' ' << ops[i] << ' ' << r.value << ";\n";
        s << kCheck;
        s << "var x: " << l.type << "; y: " << r.type << "; v, w: Variant;";
        if (holder) s << " h: " << holder << ";";
        s << "\nbegin\n";
        s << "  x := " << l.value << "; y := " << r.value << ";\n";
        for (size_t i = 0; i < ops.size(); ++i) {
            const std::string n = std::to_string(i), op = ops[i];
            if (holder && op.size() == 1 && std::string("+-*/").find(op) != std::string::npos)
                s << "  h := c" << n << "; v := h; h := x " << op << " y; w := h;";
            else
                s << "  v := c" << n << "; w := x " << op << " y;";
            s << " Check('" << op << "', v, w);\n";
        }
        s << "end.\n";
        return s.str();
    }

    std::string runOnce() {
        out_.clear();
        script_.Exec().Cleanup();
        script_.Execute();
        EXPECT_EQ(script_.ExecErrorCode(), ExecError::ErNoError);
        return out_;
    }

    void checkPair(const Operand& l, const Operand& r, const std::vector<std::string>& ops,
                   const char* holder) {
        SCOPED_TRACE(std::string(l.value) + " op " + r.value);
        const std::string text = scriptFor(l, r, ops, holder);
        ASSERT_TRUE(compile(text)) << messages() << text;
        const std::string fast = runOnce();
        script_.Exec().SetOnRunLine([](TPSExec&) {}, 1); // the interpreter alone
        const std::string slow = runOnce();
        script_.Exec().SetOnRunLine(nullptr);
        EXPECT_EQ(fast, slow);
        std::istringstream lines(fast);
        std::string op, folded, computed, same;
        size_t n = 0;
        while (lines >> op >> folded >> computed >> same) {
            EXPECT_EQ(op, ops[n]);
            EXPECT_EQ(folded, computed) << l.value << ' ' << op << ' ' << r.value;
            EXPECT_EQ(same, "same") << l.value << ' ' << op << ' ' << r.value;
            ++n;
        }
        EXPECT_EQ(n, ops.size()) << fast; // one line per operator, none lost
    }

    template <size_t N, size_t M>
    void checkGroup(const Operand (&operands)[N], const char* const (&ops)[M], bool integerPairsToo,
                    const char* holder = nullptr) {
        for (const Operand& l : operands)
            for (const Operand& r : operands) {
                if (!integerPairsToo && bothIntegers(l, r)) continue;
                std::vector<std::string> chosen;
                for (const char* op : ops)
                    if (!(r.zero && isDivision(op))) chosen.push_back(op);
                checkPair(l, r, chosen, holder);
            }
    }
};

TEST_F(FoldedEqualsRun, IntegerOperatorsOverEveryIntegerType) {
    checkGroup(kIntegers, kIntegerOps, true);
}

TEST_F(FoldedEqualsRun, BooleanOperators) {
    checkGroup(kBooleans, kBooleanOps, true);
}

TEST_F(FoldedEqualsRun, RealOperatorsWithIntegerAndRealOperands) {
    checkGroup(kReals, kRealOps, false);
}

TEST_F(FoldedEqualsRun, CurrencyOperatorsInFixedPoint) {
    checkGroup(kCurrencies, kRealOps, false, "Currency");
}

TEST_F(FoldedEqualsRun, TextJoinedAndComparedAcrossNarrowAndWide) {
    checkGroup(kTexts, kTextOps, true);
}

// Where folding refuses an expression, the same expression at run time raises the error
// that the compiler reports.
TEST_F(FoldedEqualsRun, RefusedFoldsAreRunTimeErrors) {
    struct Case {
        const char* left;
        const char* op;
        const char* right;
        CompilerError compileError;
        ExecError runError;
    };
    const Case cases[] = {
        {"Integer(7)", "div", "Integer(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Integer(-7)", "mod", "Integer(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Int64($8000000000000000)", "div", "Int64(0)", CompilerError::DivideByZero,
         ExecError::ErDivideByZero},
        {"Byte(200)", "mod", "Byte(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Cardinal(5)", "/", "Cardinal(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Double(1.5)", "/", "Double(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Double(1e300)", "*", "Double(1e300)", CompilerError::MathError, ExecError::ErMathError},
        {"Single(1e30)", "*", "Single(1e30)", CompilerError::MathError, ExecError::ErMathError},
        {"Single(3e38)", "+", "Single(3e38)", CompilerError::MathError, ExecError::ErMathError},
        {"Currency(5)", "/", "Currency(0)", CompilerError::DivideByZero, ExecError::ErDivideByZero},
        {"Currency(900000000000000)", "*", "Currency(100)", CompilerError::MathError, ExecError::ErMathError},
    };
    for (const Case& c : cases) {
        const std::string expr = std::string(c.left) + ' ' + c.op + ' ' + c.right;
        SCOPED_TRACE(expr);
        ASSERT_FALSE(compile("const c = " + expr + ";\nvar v: Variant;\nbegin v := c; end."));
        ASSERT_GE(script_.CompilerMessageCount(), 1u);
        const auto* error = dynamic_cast<const TPSPascalCompilerError*>(&script_.CompilerMessages(0));
        ASSERT_NE(error, nullptr) << messages();
        EXPECT_EQ(error->Kind, c.compileError) << messages();

        const std::string type = std::string(c.left).substr(0, std::string(c.left).find('('));
        const std::string run = "var x, y: " + type + "; v: Variant;\nbegin\n  x := " + c.left +
                                "; y := " + c.right + ";\n  v := x " + c.op + " y;\nend.";
        ASSERT_TRUE(compile(run)) << messages();
        out_.clear();
        script_.Execute();
        EXPECT_EQ(script_.ExecErrorCode(), c.runError);
    }
}

} // namespace
} // namespace tessaline::engine::testing
