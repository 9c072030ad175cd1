// Built-ins around the VM's error state: raising errors from script code and reading the
// current error inside an EXCEPT part.
#include "engine/builtins/handlers.h"
#include "engine/builtins/host_call.h"
#include "engine/core/exec_errors.h"

namespace tessaline::engine::builtins {

// procedure RaiseLastException;  The pending error, again; nothing when there is none.
bool raiseLastException(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    exec.RaiseCurrentException();
    return true;
}

// procedure RaiseException(Ex: TIFException; Param: string);
bool raiseException(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const auto code = static_cast<ExecError>(static_cast<uint8_t>(stack.GetInt(procArg(1))));
    exec.RaiseErrorWithParam(code, stack.GetAnsiString(procArg(2)));
    return true;
}

// function ExceptionType: TIFException;
bool exceptionType(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt(kResult, static_cast<int32_t>(exec.ExceptionCode()));
    return true;
}

// function ExceptionParam: string;
bool exceptionParam(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, exec.ExceptionString());
    return true;
}

// function ExceptionProc: Cardinal;
bool exceptionProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetUInt(kResult, exec.ExceptionProcNo());
    return true;
}

// function ExceptionPos: Cardinal;
bool exceptionPos(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetUInt(kResult, exec.ExceptionPos());
    return true;
}

// function ExceptionToString(er: TIFException; Param: string): string;
bool exceptionToString(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, ExecErrorText(stack.GetInt(fnArg(1)), stack.GetAnsiString(fnArg(2))));
    return true;
}

} // namespace tessaline::engine::builtins
