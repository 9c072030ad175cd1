#pragma once
// What the built-in handlers share: where their arguments lie on the stack, the mapping
// of standard-library errors to run-time errors, and access to var arguments.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/vm/exec.h"
#include "engine/vm/stack.h"

namespace tessaline::engine::builtins {

// Stack places of a host call. A function's result slot is the top item and its
// parameter n (1-based) lies n items below it; a procedure's parameter n is item -n.
constexpr int64_t kResult = -1;
constexpr int64_t fnArg(int n) {
    return -1 - n;
}
constexpr int64_t procArg(int n) {
    return -n;
}

// Runs a handler so that an error of the standard library ends up as the run-time error
// it stands for (code and parameter): "Out Of String Range" as custom error 24, a bad
// conversion as error 20 with its message, a math fault as error 16.
// Called from inside a catch clause: rethrows the current exception, a standard-library
// error as the VM error it carries.
[[noreturn]] void rethrowAsRunTimeError();

template <TPSProcHandler Handler>
bool mapped(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack) {
    try {
        return Handler(exec, proc, globals, stack);
    } catch (...) {
        rethrowAsRunTimeError();
    }
}

// The string variable a var argument refers to; nullptr when the variable is no string
// (the call then fails with "Could not call proc").
std::string* stringVar(TPSStack& stack, int64_t index);

// The stack item itself, not what a pointer item points at: the type an untyped by-value
// argument was pushed with.
ValueRef rawItem(TPSStack& stack, int64_t index);

// Strings longer than the VM's value limit are "Out Of Memory", never an attempt to
// allocate them. A negative length is no string at all and passes.
void checkStringLength(int64_t length);

void setVariant(TPSStack& stack, int64_t index, PSVariant v);
void setBoolean(TPSStack& stack, int64_t index, bool v);

} // namespace tessaline::engine::builtins
