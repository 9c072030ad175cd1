#pragma once
// Exceptions that carry run-time errors through the VM and host routines.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/exec_errors.h"

namespace tessaline::engine {

// Raised inside the VM by instructions and conversions: becomes the run-time error `code`
// at the current instruction. Never leaves RunMain or RunRoutine.
struct VmError {
    ExecError code;
    std::string param;
};

[[noreturn]] inline void throwVm(ExecError code, std::string param = {}) {
    throw VmError{code, std::move(param)};
}

// A host routine given a value of the wrong kind (stack accessors, byte buffers): the
// exception error with the text "Type mismatch".
[[noreturn]] inline void throwHostMismatch() {
    throwVm(ExecError::erException, "Type mismatch");
}

// The engine's own exception class: a host routine raising it stops the script with its
// message as a custom error (24).
class EPSException : public std::runtime_error {
public:
    explicit EPSException(const std::string& message, uint32_t procNo = UINT32_MAX, uint32_t pos = UINT32_MAX)
        : std::runtime_error(message), procNo_(procNo), pos_(pos) {}
    uint32_t procNo() const { return procNo_; }
    uint32_t pos() const { return pos_; }

private:
    uint32_t procNo_;
    uint32_t pos_;
};

// Arithmetic faults raised by host code: division by zero becomes error 15, any other
// math fault error 16.
class EDivByZero : public std::runtime_error {
public:
    EDivByZero() : std::runtime_error("Division by zero") {}
};
class EMathError : public std::runtime_error {
public:
    explicit EMathError(const std::string& message = "Invalid floating point operation")
        : std::runtime_error(message) {}
};

} // namespace tessaline::engine
