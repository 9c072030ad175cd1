#pragma once
// Constants of the compiled container and its position information. Integers are 32-bit
// little-endian unless stated otherwise.
#include <cstdint>
#include <string_view>

namespace tessaline::engine::container {

constexpr std::string_view kMagic = "QLBC";
constexpr uint32_t kVersionWritten = 22;
constexpr uint32_t kVersionMin = 12;
constexpr uint32_t kVersionMax = 22;
constexpr uint32_t kFirstVersionWithTypeAttributes = 21; // type entries carry attributes above 20
constexpr size_t kHeaderSize = 28;
constexpr int32_t kNoMainRoutine = -1;

// Bit 7 of a type entry's code byte: the entry ends with the type's upper-case name.
constexpr uint8_t kTypeHasName = 0x80;

// Limits the loader enforces.
constexpr uint32_t kMaxSetBits = 256;
constexpr uint32_t kMaxStaticArrayLength = 536870911; // 536870912 or more is refused
constexpr uint32_t kMaxShortTextLength = 255;         // call-mode texts and class names
constexpr uint32_t kMaxTypeNameLength = 1073741824;

// Routine entry flags.
constexpr uint8_t kRoutineImported = 0x01;
constexpr uint8_t kRoutineHasBindingOrExport = 0x02;
constexpr uint8_t kRoutineHasAttributes = 0x04;

// Variable entry flags.
constexpr uint8_t kVariableExported = 0x01;

// Operand kinds.
enum class OperandKind : uint8_t {
    Variable = 0,     // number (4)
    Constant = 1,     // type number (4), value
    ElementConst = 2, // variable number (4), field number or index (4)
    ElementVar = 3,   // variable number (4), number of the variable holding the index (4)
};

// Variable numbers in operands: below kGlobalLimit a global; otherwise a stack slot
// relative to the current stack base: slot = base + number - kStackBaseNumber.
// Locals and temporaries are kFirstLocal + k; parameter slot k is kFirstParam - k
// (slot 0 is a function's result, else the first parameter).
constexpr uint32_t kGlobalLimit = 0x40000000;     // 1073741824
constexpr uint32_t kStackBaseNumber = 0x60000000; // 1610612736
constexpr uint32_t kFirstLocal = 0x60000001;      // 1610612737
constexpr uint32_t kFirstParam = 0x5FFFFFFF;      // 1610612735

// Position information record kinds.
enum class PositionRecord : uint8_t {
    RoutineNames = 0,
    VariableNames = 1,
    ParamNames = 2,
    LocalNames = 3,
    Position = 4,
};
constexpr uint8_t kNameEnd = 1; // follows every name in a name list
constexpr uint8_t kListEnd = 0; // ends a name list

} // namespace tessaline::engine::container
