#pragma once
// Script routines handed to native code as function pointers (a procedural argument of
// an EXTERNAL routine). The native function is a libffi closure whose signature follows
// the routine's declaration; calling it runs the routine in the VM (RunRoutine) and
// returns its result. Callbacks live as long as the loaded script (see DllState) and must
// be called on the VM's thread.
//
// Parameters: numbers, characters, Currency and Boolean by value or by reference, string
// and PChar as const char*, WideString as const char16_t*. Results: numbers, characters,
// Currency, and string or PChar as a char* that stays valid until the callback's next call.
// A routine with any other parameter or result type cannot be made a callback.
// Once a callback's routine has failed, further calls return zero without running it:
// the error is kept and the native call that led to it fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ffi/foreign_call.h"

namespace tessaline::engine {

class TPSExec;
class TPSTypeRec;
class DllState;

class ScriptCallback {
public:
    // Null when the routine is not a script routine or its signature has no native form.
    static std::unique_ptr<ScriptCallback> create(TPSExec& exec, DllState& state, uint32_t routine);
    void* code() const { return native_->code(); }

private:
    struct Param {
        const TPSTypeRec* type;
        bool byReference;
    };
    ScriptCallback(TPSExec& exec, DllState& state, uint32_t routine)
        : exec_(exec), state_(state), routine_(routine) {}
    void run(void** args, void* result);
    void runScript(void** args, void* result);

    TPSExec& exec_;
    DllState& state_;
    uint32_t routine_;
    std::vector<Param> params_;
    const TPSTypeRec* result_ = nullptr;
    std::string textResult_; // the last text result handed to native code
    std::unique_ptr<ffi::ForeignCallback> native_;
};

} // namespace tessaline::engine
