// Tokenizer + compiler on arbitrary text: every input ends in output or in messages with
// a position, never in a crash, a hang or a leak. A successful compile must produce a
// container that the loader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/compiler/compiler.h"
#include "engine/compiler/dll_import.h"
#include "engine/core/container_reader.h"

using namespace tessaline::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    TPSPascalCompiler c;
    c.Options = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                 CompilerOption::icBooleanShortCircuit, CompilerOption::icAllowUnit};
    c.OnUses = [](TPSPascalCompiler& comp, const std::string& unit) {
        if (unit == "SYSTEM") {
            comp.AddTypeFromDecl("TPair", "record A: Integer; B: string; end");
            comp.AddHostFunction("function HostSum(const V: array of Word; var Total: Cardinal): Boolean;");
            comp.AddUsedVariable("ReaderName", "String")->saveAsPointer = true;
            comp.AddUsedVariable("Setting", "!NotificationVariant");
            TPSCompileTimeClass* obj = comp.AddClass(nullptr, "TObject");
            obj->RegisterMethod("constructor Create;");
            obj->RegisterMethod("procedure Free;");
            TPSCompileTimeClass* sl = comp.AddClass(obj, "TStringList");
            sl->RegisterMethod("function Add(S: string): Integer;");
            sl->RegisterProperty("Count", "Integer", PropertyAccess::ReadOnly);
            sl->RegisterProperty("Strings", "string Integer", PropertyAccess::ReadWrite);
            sl->SetDefaultProperty("Strings");
            TPSInterface* intf = comp.AddInterface(comp.FindInterface("IDispatch"), {}, "IMine");
            intf->RegisterMethod("function Second(a: Integer): Integer;");
            return true;
        }
        comp.MakeError(CompilerError::UnknownIdentifier, unit);
        return false;
    };
    c.OnExternalProc = DllExternalProc;
    bool ok = c.Compile(text);
    if (ok) {
        std::string out, debug;
        if (!c.GetOutput(out) || !c.GetDebugOutput(debug)) abort();
        Container container;
        if (!readContainer(out, container).ok()) abort();
        (void)readPositionInfo(debug, container.routines.size());
    } else {
        bool hasError = false;
        for (size_t i = 0; i < c.MsgCount(); ++i) {
            const auto& m = c.Msg(i);
            if (m.KindName() == "Error") hasError = true;
            if (m.Row == 0 || m.Col == 0) abort(); // every failure has a position
        }
        // A refusal without a message happens only through the host's callbacks, which
        // here always add one.
        if (!hasError) abort();
    }
    return 0;
}
