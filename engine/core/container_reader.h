#pragma once
// Parses a compiled container into plain structures, with every check of the loader.
// The VM builds its type records and routines from the result; the disassembler prints it.
// Binding imported routines is the VM's business, not this reader's.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base_types.h"
#include "exec_errors.h"
#include "inline_constant.h"

namespace tessaline::engine {

struct AttributeField {
    uint32_t typeNo = 0;
    std::string value; // the encoded value bytes, as in the container
};

struct Attribute {
    std::string name;
    std::vector<AttributeField> fields;
};

struct ContainerType {
    BaseType code = BaseType::U8;
    bool hasName = false;
    std::string name;                 // upper-case name, when hasName
    std::vector<uint32_t> fieldTypes; // Record
    uint32_t elementType = 0;         // Array, StaticArray
    uint32_t elementCount = 0;        // StaticArray
    uint32_t setBits = 0;             // Set (bytes = (bits + 7) / 8)
    std::string callMode;             // ProcPtr: result flag then one flag per parameter
    std::string className;            // Class
    std::array<uint8_t, 16> guid{};   // Interface
    std::vector<Attribute> attributes;
};

struct ContainerRoutine {
    bool imported = false;
    // Imported routines.
    std::string name; // empty for special imports ("dll:", "class:", "intf:")
    bool hasBinding = false;
    std::string binding; // call-mode text or special import text
    // Script routines.
    uint32_t codeOffset = 0;
    std::string code;
    bool hasExport = false;
    std::string exportName;
    std::string exportDecl;
    std::vector<Attribute> attributes;
};

struct ContainerVariable {
    uint32_t typeNo = 0;
    bool exported = false;
    std::string name;
};

struct Container {
    uint32_t version = 0;
    int32_t mainRoutine = -1;
    uint32_t importTableSize = 0;
    std::vector<ContainerType> types;
    std::vector<ContainerRoutine> routines;
    std::vector<ContainerVariable> variables;
};

struct ContainerReadResult {
    ExecError error = ExecError::ErNoError;
    std::string param;
    bool ok() const { return error == ExecError::ErNoError; }
};

// Reads `data` into `out`. On failure `out` is left in an unspecified state.
ContainerReadResult readContainer(std::string_view data, Container& out);

// The layout of an inline constant / attribute value of a type of the container
// (inline_constant.h); no inline form for a type number out of range.
InlineConstantSize inlineConstantSize(const std::vector<ContainerType>& types, uint32_t typeNo);

// Script-visible byte size of a loaded type (records and static arrays computed).
uint64_t scriptTypeSize(const std::vector<ContainerType>& types, uint32_t typeNo);

// Position information, as the debugger reads it.
struct PositionEntry {
    std::string fileName;
    uint32_t codeOffset = 0;
    uint32_t sourcePos = 0;
    uint32_t row = 0;
    uint32_t col = 0;
};

struct RoutineDebugInfo {
    std::vector<std::string> paramNames;
    std::vector<std::string> localNames;
    std::vector<PositionEntry> positions;
};

struct PositionInfo {
    std::vector<std::string> routineNames;
    std::vector<std::string> variableNames;
    std::vector<RoutineDebugInfo> routines; // indexed by routine number, grown on demand

    RoutineDebugInfo& routine(uint32_t no) {
        if (no >= routines.size()) routines.resize(no + 1);
        return routines[no];
    }
    const RoutineDebugInfo* find(uint32_t no) const { return no < routines.size() ? &routines[no] : nullptr; }
};

// Reads records until the data ends, a record is malformed or a routine number is -1
// (or not below routineCount, the number of routines of the container it belongs to).
PositionInfo readPositionInfo(std::string_view data, size_t routineCount);

} // namespace tessaline::engine
