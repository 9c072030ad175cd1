#pragma once
// The DLL caller: the handler of every routine imported with EXTERNAL. It takes the
// arguments from the VM stack by the routine's call-mode text, turns them into native
// values, calls the library function through libffi (all four convention words use the
// platform's C ABI) and stores the result.
//
// Native forms of script values:
//   integers, Boolean, Char, WideChar, Int64   their machine values
//   Single, Double, Extended                   float, double, long double
//   Currency                                   its 64-bit integer (value x 10000)
//   string, PChar                              const char* to a NUL-terminated copy ("" for empty)
//   WideString                                 const char16_t* to a NUL-terminated UTF-16 copy
//   set                                        up to 4 bytes as an unsigned integer, else its bytes' address
//   record, static array                       address of a packed script-layout image (no references inside)
//   dynamic or open array                      address of its first element (NULL when empty): numbers
//                                              and characters in place, records as packed images read
//                                              back afterwards; the count is the script's to pass
//   Pointer                                    address of its target (plain targets only; nil as NULL)
//   procedural value                           a native function that runs the script routine
//                                              (dll_callback.h); nil as NULL
// Var parameters pass the address of the caller's variable; a var string, PChar or
// WideString passes the address of a char*/char16_t* pointing at a NUL-terminated copy
// of the text: the function may edit the text in place or point it at a text of its own;
// afterwards the variable receives the text found there. Var records and static arrays
// pass their image and read it back. Results: ordinals, floats, Currency and PChar (the
// text is copied at once); other result types are refused.
//
// A refused argument or result, a missing function, a crash inside the library or a
// failed script callback all make the call fail (error 17, "Could not call proc", unless
// the callback left an error of its own).
#include <optional>

#include "engine/ffi/foreign_call.h"
#include "engine/vm/exec.h"

namespace tessaline::engine {

bool DllCaller(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);

// The native type of a scalar script type (numbers, characters, Currency); none otherwise.
std::optional<ffi::NativeType> nativeScalar(BaseType t);

} // namespace tessaline::engine
