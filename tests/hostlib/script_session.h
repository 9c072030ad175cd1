#pragma once
// Scripts compiled and run the way the workbench and `tessaline run` do it (the run
// session with every import), with the console recorded.
#include <string>
#include <string_view>
#include <vector>

#include "console/recording_sink.h"
#include "engine/frame/script_debugger.h"
#include "hostlib/registration/host_context.h"
#include "shell/core/run_session.h"

namespace tessaline::hostlib::testing {

class RecordingMessages : public shell::MessageList {
public:
    void addLine(std::string_view text, uint32_t) override { lines.emplace_back(text); }
    void selectLast() override {}
    void clear() override { lines.clear(); }
    std::vector<std::string> lines;
};

// function MakeBytes(s: string): TVariantArray; the bytes of s as a host buffer (scripts
// cannot make buffers themselves).
inline bool makeBytes(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&,
                      engine::TPSStack& stack) {
    stack.SetBuffer(-1, stack.GetAnsiString(-2));
    return true;
}

struct ScriptSession {
    ScriptSession() {
        auto hostDeclarations = frame.OnCompile;
        frame.OnCompile = [hostDeclarations](engine::TPSScript& f) {
            hostDeclarations(f);
            f.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
        };
    }

    RecordingSink sink;
    Console console{sink};
    HostContext host{console};
    engine::TPSScriptDebugger frame;
    RecordingMessages messages;
    shell::RunSession session{frame, host, messages};

    // Runs the script; the console text on success, else "compile: <messages>" or
    // "error <code>: <text>" after whatever the script wrote.
    std::string run(std::string_view script) {
        sink.entries.clear();
        shell::RunOutcome outcome = session.run(script);
        if (outcome == shell::RunOutcome::CompileFailed) {
            std::string m = "compile:";
            for (const auto& l : messages.lines)
                m += " " + l;
            return m;
        }
        std::string out = sink.text();
        if (outcome == shell::RunOutcome::RunTimeError)
            out += "error " + std::to_string(static_cast<int>(frame.ExecErrorCode())) + ": " +
                   frame.ExecErrorText();
        return out;
    }
};

} // namespace tessaline::hostlib::testing
