#pragma once
// The handlers of the built-in routines, one per routine; builtins.cpp binds them to
// their VM names in one table. Each reads its arguments from the stack as the routine's
// declaration places them (host_call.h).
#include "engine/vm/exec.h"

namespace tessaline::engine::builtins {

// The signature of a VM host routine (TPSProcHandler), as a function type to declare with.
using Handler = bool(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);

// string_builtins.cpp
// The rules the fast loop runs on plain values for some of them (DirectRule): the very
// functions their handlers call.
extern const DirectRule intToStrRule, strToIntRule, copyRule, posRule, lengthRule;
extern const DirectRule ansiUppercaseRule, ansiLowercaseRule, uppercaseRule, lowercaseRule, trimRule;
Handler intToStr;
Handler strToInt;
Handler strToIntDef;
Handler strToInt64;
Handler int64ToStr;
Handler copy;
Handler pos;
Handler deleteChars;
Handler insert;
Handler strGet;
Handler strSet;
Handler ansiUppercase;
Handler ansiLowercase;
Handler uppercase;
Handler lowercase;
Handler trim;
Handler length;
Handler setLength;
Handler padl;
Handler padr;
Handler padz;
Handler replicate;

// number_builtins.cpp
Handler sin;
Handler cos;
Handler sqrt;
Handler intPart;
Handler abs;
Handler round;
Handler trunc;
Handler pi;
Handler strToFloat;
Handler floatToStr;

// value_builtins.cpp
Handler getArrayLength;
Handler setArrayLength;
Handler sizeOf;
Handler assigned;
Handler unassigned;
Handler varIsEmpty;
Handler null;
Handler varIsNull;
Handler varType;
Handler iDispatchInvoke;

// error_builtins.cpp
Handler raiseLastException;
Handler raiseException;
Handler exceptionType;
Handler exceptionParam;
Handler exceptionProc;
Handler exceptionPos;
Handler exceptionToString;

} // namespace tessaline::engine::builtins
