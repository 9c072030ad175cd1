// What the registration declares to scripts: aliases, records, constants with their types
// and values, ReaderName; and that catalogue-only names stay unknown to the compiler.
#include <gtest/gtest.h>

#include <map>

#include "../script_session.h"
#include "engine/compiler/compiler.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/registration/host_registration.h"
#include "hostlib/registration/registration_plan.h"

namespace {

using namespace tessaline;
using hostlib::testing::ScriptSession;

bool failsAsUnknown(ScriptSession& s, const std::string& script, std::string_view name) {
    std::string out = s.run(script);
    return out.starts_with("compile:") &&
           out.find("Unknown identifier '" + std::string(name) + "'") != std::string::npos;
}

TEST(HostDeclarations, CatalogueOnlyNamesAreUnknownIdentifiers) {
    ScriptSession s;
    EXPECT_TRUE(failsAsUnknown(s, "begin if IsWinSeven then WriteLn('7'); end.", "IsWinSeven"));
    EXPECT_TRUE(failsAsUnknown(s, "begin if IsWinSevenOrUp then WriteLn('7'); end.", "IsWinSevenOrUp"));
    EXPECT_TRUE(failsAsUnknown(s, "begin WriteLn(PCSCErrorToString(0)); end.", "PCSCErrorToString"));
    EXPECT_EQ(s.run("begin WriteLn(ErrorToString(SCARD_S_SUCCESS)); end."), "OK\n"); // its declared name
    for (const auto& c : hostlib::catalogue::constantTable()) {
        if (!c.Name.starts_with("ERROR_") && c.Name != "WAIT_TIMEOUT") continue;
        std::string name(c.Name);
        EXPECT_TRUE(failsAsUnknown(s, "var i: Integer; begin i := " + name + "; end.", name)) << name;
    }
}

TEST(HostDeclarations, ConstantsCompileWithTheirValues) {
    ScriptSession s;
    EXPECT_EQ(
        s.run(
            "begin\n"
            "  WriteLn(IntToStr(CT_ERR_INVALID) + ' ' + IntToStr(CT_ERR_HTSI) + ' ' + IntToStr(CT_REMOTE_HOST));\n"
            "  WriteLn(IntToStr(SCARD_F_INTERNAL_ERROR) + ' ' + IntToStr(SCARD_S_SUCCESS));\n"
            "  WriteLn(IntToStr(CSIDL_FLAG_CREATE or CSIDL_APPDATA) + ' ' + IntToStr(IOCTL_TARGET_SEND));\n"
            "  WriteLn(IntToStr(ffGeneral) + IntToStr(ffCurrency));\n"
            "  if SCARD_W_REMOVED_CARD = -2146434967 then WriteLn('removed');\n"
            "end."),
        "-1 -128 5\n-2146435071 0\n32794 2312\n15\nremoved\n");
}

// Each declared constant, looked up in the compiler right after the host declared it.
TEST(HostDeclarations, ConstantsHaveTheirDeclaredTypes) {
    ScriptSession s;
    std::map<std::string, std::pair<std::string, int64_t>> seen;
    auto host = s.frame.OnCompile;
    s.frame.OnCompile = [&](engine::TPSScript& f) {
        host(f);
        for (const auto& group : hostlib::catalogue::declaredConstantGroups())
            for (const auto& v : group.values) {
                // AddConstant hands back the constant already declared under the name.
                auto* c = f.Comp().AddConstant(v.name, "Byte");
                seen[std::string(v.name)] = {c->value.type->upper(), c->value.i};
            }
    };
    ASSERT_EQ(s.run("begin end."), "");
    ASSERT_EQ(seen.size(), 153u);
    EXPECT_EQ(seen["CT_ERR_INVALID"], (std::pair<std::string, int64_t>{"SHORTINT", -1}));
    EXPECT_EQ(seen["CT_ERR_HTSI"], (std::pair<std::string, int64_t>{"SHORTINT", -128}));
    EXPECT_EQ(seen["SCARD_F_INTERNAL_ERROR"],
              (std::pair<std::string, int64_t>{"LONGINT", static_cast<int32_t>(0x80100001u)}));
    EXPECT_EQ(seen["IOCTL_CCID_ESCAPE"], (std::pair<std::string, int64_t>{"LONGINT", 0x0DAC}));
    EXPECT_EQ(seen["CSIDL_WINDOWS"], (std::pair<std::string, int64_t>{"LONGINT", 36}));
    EXPECT_EQ(seen["ffNumber"], (std::pair<std::string, int64_t>{"LONGINT", 4}));
    for (const auto& [name, typeAndValue] : seen)
        EXPECT_TRUE(typeAndValue.first == "LONGINT" || name.starts_with("CT_"))
            << name << " " << typeAndValue.first;
}

// Each routine of the plan, looked up by its declared name once the host has declared
// everything: found, under that name, with the parameters its text declares.
TEST(HostDeclarations, EveryRoutineIsKnownWithItsDeclaration) {
    ScriptSession s;
    size_t checked = 0;
    auto host = s.frame.OnCompile;
    s.frame.OnCompile = [&](engine::TPSScript& f) {
        host(f);
        auto& comp = f.Comp();
        for (const hostlib::HostRoutine* r : hostlib::hostRegistrationPlan().routines) {
            const std::string_view name = hostlib::declaredRoutineName(r->declaration);
            const engine::TPSRegProc* p = comp.FindHostFunction(name);
            ASSERT_NE(p, nullptr) << r->declaration;
            EXPECT_EQ(p->name, name) << r->declaration;
            std::string parsedName;
            engine::TPSParametersDecl parsed;
            ASSERT_TRUE(comp.ParseHostDecl(r->declaration, parsedName, parsed)) << r->declaration;
            EXPECT_TRUE(p->decl.sameAs(parsed)) << r->declaration;
            ++checked;
        }
    };
    ASSERT_EQ(s.run("begin end."), "");
    EXPECT_EQ(checked, hostlib::hostRegistrationPlan().routines.size());
}

TEST(HostDeclarations, RecordsCanBeDeclaredAndTheirFieldsUsed) {
    ScriptSession s;
    EXPECT_EQ(
        s.run(
            "var i: TEH200Info; c: TP2PDeviceCapabilities; p: TP2PInitiatorPollParams;\n"
            "    cp: TP2PInitiatorConnectParams; cr: TP2PInitiatorConnectResponse; t: TP2PTargetReceiveParams;\n"
            "begin\n"
            "  i.Name := 'eh'; i.Port := 4742; i.IP := MakeBytes('AB');\n"
            "  c.InitiatorModes := 3; c.TargetModes := 255;\n"
            "  p.MaxNoOfTargets := 1;\n"
            "  cp.NFCID[9] := 9; cp.GeneralBytes[47] := 47; cp.TimeOut := 65535;\n"
            "  cr.TargetNFCID[0] := 10; cr.TargetGeneralBytes[47] := 1;\n"
            "  t.MifareNFCID[2] := 2; t.FeliCaPadBytes[7] := 7; t.FeliCaSystemCode := 4660;\n"
            "  WriteLn(i.Name + IntToStr(i.Port)); DumpBuffer(i.IP);\n"
            "  WriteLn(IntToStr(c.InitiatorModes) + IntToStr(c.TargetModes) + IntToStr(p.MaxNoOfTargets));\n"
            "  WriteLn(IntToStr(cp.NFCID[9]) + IntToStr(cp.GeneralBytes[47]) + IntToStr(cp.TimeOut));\n"
            "  WriteLn(IntToStr(cr.TargetNFCID[0] + cr.TargetGeneralBytes[47]));\n"
            "  WriteLn(IntToStr(t.MifareNFCID[2]) + IntToStr(t.FeliCaPadBytes[7]) + IntToStr(t.FeliCaSystemCode));\n"
            "end."),
        "eh4742\n41 42\n32551\n94765535\n11\n274660\n");
}

TEST(HostDeclarations, AliasesNameTheirTypes) {
    ScriptSession s;
    EXPECT_EQ(s.run("var d: DWord; b: BOOL; r: real; t: TBuffer;\n"
                    "begin d := -1; b := True; r := 1.5; t := MakeBytes('x'); DumpBuffer(t);\n"
                    "  if b then if d < 0 then if r > 1 then WriteLn('ok'); end."),
              "78\nok\n");
}

TEST(HostDeclarations, ReaderNameIsTheHostsReaderName) {
    ScriptSession s;
    EXPECT_EQ(s.run("begin WriteLn('[' + ReaderName + ']'); ReaderName := 'Reader 2'; end."), "[]\n");
    EXPECT_EQ(s.host.readerName, "Reader 2");
}

// The rows that are in no tree node are declared all the same.
TEST(HostDeclarations, RoutinesWithoutATreeNodeAreCallable) {
    ScriptSession s;
    EXPECT_TRUE(s.session.syntaxCheck(
        "var x, y, o, gx, gy, a, b: TBuffer; ok: Boolean;\n"
        "begin\n"
        "  WhoAmI; WhoMadeMe;\n"
        "  ECCalcPoint(x, y, o, a, b); ECAddPoint(x, y, o, a, gx, gy);\n"
        "  x := GetASN1ObjectData(a, b); ok := DecodeECParameters(a, o, gx, gy, x, y);\n"
        "end."))
        << ::testing::PrintToString(s.messages.lines);
}

} // namespace
