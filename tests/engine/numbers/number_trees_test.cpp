// Number expressions of every operator over Int64, Integer, Cardinal, Byte, Double, Single
// and Extended operands, mixed as scripts mix them, stored into every width and compared.
// Each script runs through the fast loop (its typed number trees) and, with a hook on
// every instruction, through the interpreter alone: output, errors, positions and the
// bytes of every global must be the same both ways.
#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/vm/decoded.h"
#include "engine/vm/procs.h"

using namespace tessaline::engine;

namespace {

// function Special(k: Integer): Double: values a script cannot write as literals.
bool specialHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
                             -0.0};
    const int32_t k = stack.GetInt(-2);
    stack.SetReal(-1, values[k >= 0 && k < 5 ? k : 0]);
    return true;
}

// function Bits(v: Extended): string: the value's ten bytes in hex, so that output shows
// every bit of a result.
bool bitsHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const long double v = stack.GetReal(-2);
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    std::string s;
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 9; i >= 0; --i) {
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    stack.SetAnsiString(-1, s);
    return true;
}

struct Outcome {
    std::string out;
    ExecError code = ExecError::ErNoError;
    uint32_t row = 0, col = 0;
    std::vector<std::string> globals; // the bytes of every global
};

class NumberTrees : public tessaline::engine::testing::FrameFixture<TPSScript> {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(specialHandler, "function Special(k: Integer): Double;");
            s.AddFunction(bitsHandler, "function Bits(v: Extended): string;");
        };
    }

    Outcome run() {
        out_.clear();
        script_.Exec().Cleanup();
        script_.Execute();
        Outcome o{out_, script_.ExecErrorCode(), script_.ExecErrorRow(), script_.ExecErrorCol(), {}};
        TPSExec& exec = script_.Exec();
        for (uint32_t i = 0; i < exec.GetVarCount(); ++i) {
            ValueRef v = exec.GetGlobalVar(i);
            const BaseType b = v.type->baseType();
            if (isIntegerType(b) || isRealType(b))
                o.globals.emplace_back(reinterpret_cast<const char*>(v.data), v.type->realSize());
        }
        return o;
    }

    Outcome runBothWays() {
        Outcome fast = run();
        script_.Exec().SetOnRunLine([](TPSExec&) {}, 1);
        Outcome slow = run();
        script_.Exec().SetOnRunLine(nullptr);
        EXPECT_EQ(fast.out, slow.out);
        EXPECT_EQ(fast.code, slow.code);
        EXPECT_EQ(fast.row, slow.row);
        EXPECT_EQ(fast.col, slow.col);
        EXPECT_EQ(fast.globals, slow.globals);
        return fast;
    }

    // Decoded entries that run a number sequence through its typed tree.
    size_t typedTrees() {
        size_t n = 0;
        const TPSExec& exec = script_.Exec();
        for (uint32_t i = 0; i < exec.GetProcCount(); ++i) {
            const TPSProcRec* p = exec.GetProcNo(i);
            if (p->imported()) continue;
            DecodedRoutine d;
            decodeRoutine(script_.Exec(), static_cast<const TPSInternalProcRec*>(p)->code(), d);
            for (const Instr& in : d.code) n += in.seq && in.seq->numbers;
        }
        return n;
    }
};

// ---- Every operator over every pair of operand types.

struct TypeValues {
    const char* name;
    bool integer;
    std::vector<const char*> values; // expressions of the type
};

const TypeValues kTypes[] = {
    {"Int64", true,
     {"0", "1", "-1", "7", "-7", "63", "64", "65", "9223372036854775807", "-9223372036854775807 - 1",
      "6364136223846793005", "4294967296", "9007199254740993"}},
    {"Integer", true, {"0", "1", "-1", "7", "-7", "31", "32", "33", "2147483647", "-2147483647 - 1"}},
    {"Cardinal", true, {"0", "1", "7", "32", "64", "4294967295", "2147483648"}},
    {"Byte", true, {"0", "1", "7", "200", "255"}},
    {"Double", false,
     {"0", "1.5", "-2.25", "0.1", "1e308", "-1e308", "3", "Special(0)", "Special(1)", "Special(2)", "Special(3)",
      "Special(4)", "9007199254740992"}},
    {"Single", false, {"0", "1.5", "-2.25", "0.1", "3e38", "Special(1)"}},
    {"Extended", false, {"0", "1.5", "0.1", "-7", "1e300 * 1e300", "Special(0)"}},
};

struct OperatorCase {
    const char* name;
    const char* text;
    bool integerOnly; // operands must be integers
};

const OperatorCase kOperators[] = {
    {"Add", "+", false}, {"Sub", "-", false}, {"Mul", "*", false}, {"Slash", "/", false},
    {"Div", "div", true}, {"Mod", "mod", true}, {"Shl", "shl", true}, {"Shr", "shr", true},
    {"And", "and", true}, {"Or", "or", true}, {"Xor", "xor", true},
};

struct MatrixCase {
    const OperatorCase* op;
    const TypeValues* left;
    const TypeValues* right;
    bool locals; // operands and results on the stack (parameters and locals) instead of globals
};

std::vector<MatrixCase> matrix() {
    std::vector<MatrixCase> cases;
    for (const OperatorCase& op : kOperators)
        for (const TypeValues& l : kTypes)
            for (const TypeValues& r : kTypes)
                if (!op.integerOnly || (l.integer && r.integer))
                    for (bool locals : {false, true}) cases.push_back({&op, &l, &r, locals});
    return cases;
}

std::string valueTable(const char* array, const TypeValues& t) {
    std::string s;
    for (size_t i = 0; i < t.values.size(); ++i)
        s += "  " + std::string(array) + "[" + std::to_string(i) + "] := " + t.values[i] + ";\n";
    return s;
}

// One statement per result type, each in its own try block so that an error (division
// by zero, a result out of range) is printed and the next pair still runs.
std::string statements(const MatrixCase& c) {
    const std::string e = std::string("a ") + c.op->text + " b";
    const bool integer = c.left->integer && c.right->integer && std::string(c.op->text) != "/";
    std::vector<std::string> lines;
    if (integer) {
        lines = {"ri := " + e + "; Print(Int64ToStr(ri));", "rn := " + e + "; Print(IntToStr(rn));",
                 "rb := " + e + "; Print(IntToStr(rb));", "rc := " + e + "; Print(Int64ToStr(rc));",
                 "rd := " + e + "; Print(Bits(rd));", "ri := (" + e + ") * 3 - a; Print(Int64ToStr(ri));"};
    }
    lines.push_back("rd := " + e + "; Print(Bits(rd));");
    lines.push_back("rs := " + e + "; Print(Bits(rs));");
    lines.push_back("re := " + e + "; Print(Bits(re));");
    lines.push_back("re := (" + e + ") / 3 + b; Print(Bits(re));");
    lines.push_back("if " + e + " > a then Print('>') else Print('<=');");
    lines.push_back("f := a < b; g := a = b; h := a >= b; Print(IntToStr(Ord(f)) + IntToStr(Ord(g)) + IntToStr(Ord(h)));");
    std::string s;
    for (const std::string& l : lines)
        s += "      try " + l + " except Print(ExceptionToString(ExceptionType, ExceptionParam)); end;\n";
    return s;
}

std::string matrixScript(const MatrixCase& c) {
    const std::string L = c.left->name, R = c.right->name;
    const std::string results = "ri: Int64; rn: Integer; rb: Byte; rc: Cardinal; rd: Double; rs: Single; re: Extended;\n"
                                "  f, g, h: Boolean;\n";
    std::string s = "var va: array[0.." + std::to_string(c.left->values.size() - 1) + "] of " + L + ";\n" +
                    "  vb: array[0.." + std::to_string(c.right->values.size() - 1) + "] of " + R + ";\n  i, j: Integer;\n";
    std::string loop = "  for i := 0 to " + std::to_string(c.left->values.size() - 1) + " do\n    for j := 0 to " +
                       std::to_string(c.right->values.size() - 1) + " do\n    begin\n";
    if (c.locals) {
        s += "procedure Pair(a: " + L + "; var b: " + R + ");\nvar " + results + "begin\n" + statements(c) + "end;\n";
        s += "var b: " + R + ";\nbegin\n" + valueTable("va", *c.left) + valueTable("vb", *c.right) + loop +
             "      b := vb[j]; Pair(va[i], b);\n    end;\nend.";
    } else {
        s += "  a: " + L + "; b: " + R + ";\n  " + results + "begin\n" + valueTable("va", *c.left) +
             valueTable("vb", *c.right) + loop + "      a := va[i]; b := vb[j];\n" + statements(c) + "    end;\nend.";
    }
    return s;
}

class OperatorMatrix : public NumberTrees, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(OperatorMatrix, TypedTreesAgreeWithTheInterpreter) {
    const std::string text = matrixScript(GetParam());
    ASSERT_TRUE(compile(text)) << messages() << text;
    EXPECT_GT(typedTrees(), 0u);
    Outcome o = runBothWays();
    EXPECT_EQ(o.code, ExecError::ErNoError) << o.out;
    EXPECT_FALSE(o.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, OperatorMatrix, ::testing::ValuesIn(matrix()), [](const auto& info) {
    const MatrixCase& c = info.param;
    return std::string(c.op->name) + "_" + c.left->name + "_" + c.right->name + (c.locals ? "_OnTheStack" : "");
});

} // namespace
