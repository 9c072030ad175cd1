#include "run_session.h"

#include "engine/builtins/builtins.h"
#include "engine/dll/dll_import.h"
#include "hostlib/cardaccess/card_access.h"
#include "hostlib/graphics/graphics_import.h"
#include "hostlib/graphics/graphics_runtime.h"
#include "hostlib/registration/host_registration.h"

namespace tessaline::shell {

using engine::CompilerOption;

namespace {
constexpr std::string_view kEmptyScriptError = "Compiler: [Error] (1:1): 'BEGIN' expected";
constexpr uint32_t kRed = 0x0000FF;
} // namespace

RunSession::RunSession(engine::TPSScriptDebugger& frame, hostlib::HostContext& host, MessageList& messages)
    : frame_(frame), host_(host), messages_(messages) {
    frame_.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                              CompilerOption::icBooleanShortCircuit};
    frame_.UsePreProcessor = false;
    frame_.UseDebugInfo = true;
    hostlib::InstallHost(frame_, host_);
    frame_.Plugins = {&classesPlugin_};
    // The host's own imports for every compile, compile-time and run-time halves, after the
    // plug-in's standard classes and class library (with streams): the graphics classes
    // (their run-time half loaded only for a script that uses them), the date and time
    // routines, and shared-library imports.
    frame_.OnCompImport = [](engine::TPSScript&, engine::TPSPascalCompiler& c) {
        hostlib::graphics::RegisterGraphicsLibrary_C(c, true);
        engine::DeclareDateTimeRoutines(c);
        engine::DeclareDllImportSupport(c);
    };
    frame_.OnExecImport = [this](engine::TPSScript&, engine::TPSExec& exec,
                                 engine::TPSRuntimeClassImporter& importer) {
        hostlib::graphics::RegisterGraphicsLibraryOnDemand_R(importer, true);
        engine::RegisterDateTimeRoutines(exec);
        engine::RegisterDllImportSupport(exec, bindLibraries_ ? engine::DllBinding::Load
                                                              : engine::DllBinding::Defer);
    };
}

bool RunSession::isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

bool RunSession::compileAndList(std::string_view scriptText) {
    frame_.setScriptText(scriptText);
    // Compile's result is just the starting value: an error among the messages below turns it to
    // false, while hints leave it alone.
    bool ok = frame_.Compile();
    bool firstError = true;
    for (size_t i = 0; i < frame_.CompilerMessageCount(); ++i) {
        const auto& m = frame_.CompilerMessages(i);
        messages_.addLine("Compiler: " + m.FullText(), positionCode(m.Row, m.Col));
        if (dynamic_cast<const engine::TPSPascalCompilerError*>(&m)) {
            ok = false;
            // selectLast acts on the line just added, so the first error is selected here, before
            // later messages follow it.
            if (firstError) {
                messages_.selectLast();
                caret_ = CaretTarget{m.Row, m.Col};
                firstError = false;
            }
        }
    }
    return ok;
}

bool RunSession::syntaxCheck(std::string_view scriptText) {
    caret_.reset();
    host_.readerName = selectedReader;
    messages_.clear();
    messages_.addLine("Checking syntax...", 0);
    bool ok = false;
    if (isBlank(scriptText)) {
        messages_.addLine(kEmptyScriptError, positionCode(1, 1));
        messages_.selectLast();
        caret_ = CaretTarget{1, 1};
    } else {
        bindLibraries_ = false;
        ok = compileAndList(scriptText);
    }
    messages_.addLine(ok ? "Syntax OK." : "Syntax check failed.", 0);
    return ok;
}

RunOutcome RunSession::run(std::string_view scriptText, const std::function<void()>& beforeExecute) {
    caret_.reset();
    host_.resetForRun();
    host_.readerName = selectedReader;
    hostlib::cardaccess::BeginRun(host_);
    messages_.clear();
    if (isBlank(scriptText)) {
        messages_.addLine(kEmptyScriptError, positionCode(1, 1));
        messages_.selectLast();
        caret_ = CaretTarget{1, 1};
        return RunOutcome::CompileFailed;
    }
    messages_.addLine("Compiling...", 0);
    bindLibraries_ = true;
    bool compiled = compileAndList(scriptText);
    bindLibraries_ = false;
    if (!compiled) return RunOutcome::CompileFailed;
    messages_.addLine("OK.", 0);
    if (beforeExecute) beforeExecute();
    host_.cancelRequested = false;

    RunOutcome outcome = RunOutcome::Completed;
    if (!frame_.Execute()) {
        uint32_t row = frame_.ExecErrorRow(), col = frame_.ExecErrorCol();
        messages_.addLine(frame_.ExecErrorText() + " at " + std::to_string(row) + ":" + std::to_string(col),
                          0);
        caret_ = CaretTarget{row, col};
        outcome = RunOutcome::RunTimeError;
    }
    if (host_.cancelRequested) {
        host_.console.SetFontColor(kRed);
        host_.console.SetFontStyle(0);
        host_.console.WriteLn(kCancelledLine);
        outcome = RunOutcome::Cancelled;
    }
    // Logging off and the card released, however the run ended.
    hostlib::cardaccess::EndRun(host_);
    host_.endRun();
    return outcome;
}

bool RunSession::stop() {
    try {
        frame_.Stop();
    } catch (const engine::EPSFrameError&) {
        return false;
    }
    // Reached only if Stop did not throw, so a refused stop leaves the flag untouched.
    host_.cancelRequested = true;
    return true;
}

} // namespace tessaline::shell
