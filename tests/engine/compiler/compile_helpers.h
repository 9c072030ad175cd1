/*
 * Runs one script through a compiler and gathers what a test may check into one value. Messages
 * are collected whether or not the compile succeeds, while the output, debug data, container and
 * disassembly are filled only after a success. The output is then read back through the engine's
 * container reader, so tests can look at parsed types and routines as well as raw bytes.
 */
#pragma once
// Shared helpers of the compiler tests: compile a script with the host's options and
// read back the messages, the container and its disassembly.
#include <string>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/compiler/dll_import.h"
#include "engine/core/container_reader.h"
#include "engine/core/disassembler.h"

namespace tessaline::engine::testing {

inline TPSCompOptions hostOptions() {
    return {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
            CompilerOption::icBooleanShortCircuit};
}

struct CompileResult {
    bool ok = false;
    std::vector<std::string> messages; // FullText lines
    std::string output;
    std::string debug;
    Container container;
    std::string disassembly;

    std::string firstMessage() const { return messages.empty() ? std::string() : messages.front(); }
};

inline CompileResult compileScript(const std::string& text, TPSCompOptions options = hostOptions(),
                                   TPSPascalCompiler* use = nullptr) {
    TPSPascalCompiler local;
    TPSPascalCompiler& c = use ? *use : local;
    c.Options = options;
    // A compiler passed in keeps the handlers its owner set; only its Options are replaced, on
    // every call.
    if (!use) {
        // The frame's uses handling: only SYSTEM is known.
        c.OnUses = [](TPSPascalCompiler& comp, const std::string& unit) {
            if (unit == "SYSTEM") return true;
            comp.MakeError(CompilerError::UnknownIdentifier, unit);
            return false;
        };
        c.OnExternalProc = DllExternalProc;
    }
    CompileResult r;
    r.ok = c.Compile(text);
    for (size_t i = 0; i < c.MsgCount(); ++i)
        r.messages.push_back(c.Msg(i).FullText());
    if (r.ok) {
        c.GetOutput(r.output);
        c.GetDebugOutput(r.debug);
        if (readContainer(r.output, r.container).ok()) {
            // The position reader needs the number of routines, so the container has to be parsed
            // first.
            PositionInfo p = readPositionInfo(r.debug, r.container.routines.size());
            r.disassembly = disassemble(r.container, &p);
        } else {
            r.disassembly = "<unreadable container>";
        }
    }
    return r;
}

} // namespace tessaline::engine::testing
