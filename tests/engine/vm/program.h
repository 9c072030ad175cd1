/*
 * Lets a VM test assemble a container by hand and run it. Program gathers types, variables and
 * routines in one Container; each adding call returns the new entry's index, and later calls and
 * operands refer to the entry by that number, so an element or field type is normally added before
 * the type built on it. bytes() serialises the collected container, and runContainer loads such a
 * string, runs the main routine and copies out the error state. The operand helpers at the end
 * turn those numbers into instruction operands.
 */
#pragma once
// Builds containers for VM tests through the shared container writer, and runs them.
// A test can equally hand `runContainer` bytes produced by the compiler.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/code_builder.h"
#include "engine/core/container_writer.h"
#include "engine/core/extended.h"
#include "engine/vm/debug_exec.h"

namespace tessaline::engine::test {

// Encoded inline-constant values.
template <typename T> std::string raw(T v) {
    // The width follows the deduced type, so raw(int32_t{1}) gives four bytes and raw(int64_t{1})
    // eight, in the host's byte order. T must be trivially copyable.
    std::string s(sizeof(T), '\0');
    std::memcpy(s.data(), &v, sizeof(T));
    return s;
}
// A long double differs in size and padding between platforms, so it goes through extendedBytes
// and not through raw.
inline std::string rawExtended(long double v) {
    return extendedBytes(v);
}

class Program {
public:
    Program() { c_.version = 22; }

    uint32_t type(BaseType code, std::string name = {}) {
        ContainerType t;
        t.code = code;
        t.hasName = !name.empty();
        t.name = std::move(name);
        return add(std::move(t));
    }
    uint32_t record(std::vector<uint32_t> fields) {
        ContainerType t;
        t.code = BaseType::Record;
        t.fieldTypes = std::move(fields);
        return add(std::move(t));
    }
    uint32_t array(uint32_t element) {
        ContainerType t;
        t.code = BaseType::Array;
        t.elementType = element;
        return add(std::move(t));
    }
    uint32_t staticArray(uint32_t element, uint32_t count) {
        ContainerType t;
        t.code = BaseType::StaticArray;
        t.elementType = element;
        t.elementCount = count;
        return add(std::move(t));
    }
    uint32_t set(uint32_t bits) {
        ContainerType t;
        t.code = BaseType::Set;
        t.setBits = bits;
        return add(std::move(t));
    }
    uint32_t global(uint32_t typeNo, std::string exportName = {}) {
        ContainerVariable v;
        v.typeNo = typeNo;
        // The name doubles as the export flag: an empty one leaves the variable unexported.
        v.exported = !exportName.empty();
        v.name = std::move(exportName);
        c_.variables.push_back(std::move(v));
        return static_cast<uint32_t>(c_.variables.size() - 1);
    }
    uint32_t routine(std::string code, std::string exportName = {}, std::string decl = "-1") {
        ContainerRoutine r;
        r.code = std::move(code);
        // Set even when exportName is empty, so an unnamed routine still carries an export entry.
        r.hasExport = true;
        r.exportName = std::move(exportName);
        r.exportDecl = std::move(decl);
        c_.routines.push_back(std::move(r));
        return static_cast<uint32_t>(c_.routines.size() - 1);
    }
    // The main routine; its number becomes the container's main routine.
    uint32_t main(std::string code) {
        // A second call adds another routine and moves mainRoutine to it; the earlier one keeps
        // its number.
        c_.mainRoutine = static_cast<int32_t>(routine(std::move(code), "!MAIN"));
        return static_cast<uint32_t>(c_.mainRoutine);
    }
    uint32_t import(std::string name, std::string binding) {
        ContainerRoutine r;
        // Imports share one numbering with script routines, because both go into c_.routines.
        r.imported = true;
        r.name = std::move(name);
        r.hasBinding = true;
        r.binding = std::move(binding);
        c_.routines.push_back(std::move(r));
        return static_cast<uint32_t>(c_.routines.size() - 1);
    }
    // Reserves a routine number for code written later (recursion, forward calls).
    uint32_t reserve() { return routine(std::string(1, static_cast<char>(Opcode::Ret))); }
    // Replaces the code only and keeps the export fields; no must come from an earlier call, since
    // the index is not checked. A reserved routine left undefined just returns.
    void define(uint32_t no, std::string code) { c_.routines[no].code = std::move(code); }

    Container& container() { return c_; }
    std::string bytes() const { return writeContainer(c_); }

private:
    uint32_t add(ContainerType t) {
        c_.types.push_back(std::move(t));
        return static_cast<uint32_t>(c_.types.size() - 1);
    }
    Container c_;
};

struct RunResult {
    bool loaded = false;
    bool ok = false;
    ExecError code = ExecError::ErNoError;
    std::string param;
    uint32_t proc = 0;
    uint32_t pos = 0;
    std::string text() const { return ExecErrorText(static_cast<int>(code), param); }
};

// Loads and runs; the VM keeps the state for inspection afterwards.
inline RunResult runContainer(TPSExec& exec, const std::string& bytes) {
    RunResult r;
    r.loaded = exec.LoadContainer(bytes);
    // After a failed load ok stays false, and the error fields below are still read, so a test can
    // examine the load error.
    if (r.loaded) r.ok = exec.RunMain();
    r.code = exec.ExceptionCode();
    r.param = exec.ExceptionString();
    r.proc = exec.ExceptionProcNo();
    r.pos = exec.ExceptionPos();
    return r;
}

inline Operand var(uint32_t n) {
    return Operand::var(n);
}
inline Operand local(uint32_t k) {
    return Operand::var(localVar(k));
}
inline Operand param(uint32_t k) {
    return Operand::var(paramSlot(k));
}
inline Operand s32(uint32_t typeNo, int32_t v) {
    return Operand::constant(typeNo, raw(v));
}
inline Operand str(uint32_t typeNo, std::string_view s) {
    return Operand::constant(typeNo, encodeStringValue(s));
}

} // namespace tessaline::engine::test
