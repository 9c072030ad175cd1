#pragma once
// The syntax-check and run cycle of one script text through the engine frame, with the
// messages it lists. The workbench and the command line both drive scripts through it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/frame/import_classes.h"
#include "engine/frame/script_debugger.h"
#include "hostlib/registration/host_context.h"
#include "message_list.h"

namespace tessaline::shell {

// A place in the script text to put the caret on (1-based row and column).
struct CaretTarget {
    uint32_t row = 0;
    uint32_t col = 0;
};

enum class RunOutcome {
    CompileFailed, // nothing ran
    RunTimeError,  // the run ended with an error; it is listed with its place
    Completed,
    Cancelled, // the stop command ended the run
};

class RunSession {
public:
    // Configures the frame the way the workbench uses it: options, host registration.
    RunSession(engine::TPSScriptDebugger& frame, hostlib::HostContext& host, MessageList& messages);

    // Checks the syntax; true when it passed. Lists "Checking syntax...", the compiler's
    // messages and "Syntax OK." or "Syntax check failed.".
    bool syntaxCheck(std::string_view scriptText);

    // Compiles and runs. `beforeExecute` runs after a successful compile, just before the
    // script starts (the workbench shows the output tab and clears the console there).
    RunOutcome run(std::string_view scriptText, const std::function<void()>& beforeExecute = {});

    // The stop command: stops a running script and sets the cancel flag. False when no
    // script was running.
    bool stop();

    // The reader chosen by the user (reader panel or command line); every check and run
    // starts with ReaderName set to it.
    std::string selectedReader;

    // Where the caret should go after the last check or run (the first error), if anywhere.
    const std::optional<CaretTarget>& caret() const { return caret_; }

    static constexpr std::string_view kCancelledLine = "Script execution cancelled by user";

private:
    // Compiles and lists the messages; true when it succeeded without an error message.
    bool compileAndList(std::string_view scriptText);
    static bool isBlank(std::string_view text);

    // A syntax check must not load the libraries a script imports (that would run their
    // code); only a run binds them.
    bool bindLibraries_ = false;
    engine::TPSScriptDebugger& frame_;
    engine::TPSImport_Classes classesPlugin_; // standard classes and class library with streams
    hostlib::HostContext& host_;
    MessageList& messages_;
    std::optional<CaretTarget> caret_;
};

} // namespace tessaline::shell
