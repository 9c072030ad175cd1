#include "script_runner.h"

#include "engine/builtins/builtins.h"
#include "engine/vm/named_values.h"

namespace tessaline::engine::scripttest {

namespace {

// procedure Print(s: string);  tag 1 is the output text.
bool printHandler(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    auto* out = static_cast<std::string*>(proc.tag1);
    *out += stack.GetAnsiString(-1);
    *out += '\n';
    return true;
}

// function MakeBytes(s: string): TVariantArray;  a byte block, as the host's buffers are.
bool makeBytesHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetBuffer(-1, stack.GetAnsiString(-2));
    return true;
}

// A non-nil automation reference, which no Linux host can really hand out; it stands for
// one in tests of IDispatchInvoke. It lives as long as the program, so it only counts.
class StandInDispatch final : public ScriptInterface {
public:
    void AddRef() override { ++refs_; }
    void Release() override { --refs_; }
    ScriptInterface* QueryInterface(const InterfaceId&) override { return nullptr; }

private:
    int refs_ = 0;
};

// function MakeDispatch: IDispatch;
bool makeDispatchHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    static StandInDispatch standIn;
    storeInterface(stack.GetItem(-1).data, &standIn);
    return true;
}

} // namespace

ScriptRunner::ScriptRunner() {
    script_.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                               CompilerOption::icBooleanShortCircuit};
    script_.OnExecImport = [](TPSScript&, TPSExec& exec, TPSRuntimeClassImporter&) {
        RegisterNamedValueRoutines(exec);
        RegisterBuiltinRoutines(exec);
        RegisterDateTimeRoutines(exec);
    };
    script_.OnCompImport = [](TPSScript&, TPSPascalCompiler& comp) { DeclareDateTimeRoutines(comp); };
    script_.OnCompile = [this](TPSScript& s) {
        s.AddFunction(printHandler, "procedure Print(s: string);", &out_);
        s.AddFunction(makeBytesHandler, "function MakeBytes(s: string): TVariantArray;");
        s.AddFunction(makeDispatchHandler, "function MakeDispatch: IDispatch;");
    };
}

RunResult ScriptRunner::run(std::string_view text) {
    RunResult r;
    out_.clear();
    script_.setScriptText(text);
    r.compiled = script_.Compile();
    for (size_t i = 0; i < script_.CompilerMessageCount(); ++i)
        r.messages += script_.CompilerMessageText(i) + "\n";
    if (!r.compiled) return r;
    r.ok = script_.Execute();
    r.output = out_;
    r.error = script_.ExecErrorCode();
    if (r.error != ExecError::ErNoError) {
        r.errorText = script_.ExecErrorText();
        r.row = script_.ExecErrorRow();
        r.col = script_.ExecErrorCol();
    }
    return r;
}

RunResult runScript(std::string_view text) {
    ScriptRunner runner;
    return runner.run(text);
}

} // namespace tessaline::engine::scripttest
