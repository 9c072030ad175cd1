#pragma once
// Errors raised by the standard library routines and classes. Each carries the run-time
// error code the VM reports for it and the parameter of that error, so the VM maps a
// caught StdlibError to its own error state with one catch clause.
#include <stdexcept>
#include <string>

#include "engine/core/exec_errors.h"

namespace tessaline::engine::stdlib {

class StdlibError : public std::runtime_error {
public:
    StdlibError(ExecError code, std::string param)
        : std::runtime_error(ExecErrorText(static_cast<int>(code), param)), code_(code),
          param_(std::move(param)) {}
    ExecError code() const { return code_; }
    // The error parameter: the message of an exception, the text of a custom error.
    const std::string& param() const { return param_; }

private:
    ExecError code_;
    std::string param_;
};

// A script-level error whose text is the message itself (error 24), e.g. "Out Of String Range".
class CustomError : public StdlibError {
public:
    explicit CustomError(std::string text) : StdlibError(ExecError::erCustomError, std::move(text)) {}
};

// An exception raised by a routine or class member (error 20): bad conversions, invalid
// date parts, list index errors, stream and parser errors.
class ExceptionError : public StdlibError {
public:
    explicit ExceptionError(std::string message) : StdlibError(ExecError::erException, std::move(message)) {}
};

// A floating-point result that cannot be represented: overflow, NaN, a square root of a
// negative number, a rounding outside the integer range (error 16).
class MathError : public StdlibError {
public:
    MathError() : StdlibError(ExecError::ErMathError, {}) {}
};

// Division by zero (error 15).
class DivideByZeroError : public StdlibError {
public:
    DivideByZeroError() : StdlibError(ExecError::ErDivideByZero, {}) {}
};

} // namespace tessaline::engine::stdlib
