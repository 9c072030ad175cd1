#pragma once
// Scripts run as the workbench runs them, with the reader set of the test bed attached:
// every console write lets the reader set's pending work run, as the event loop would.
#include <thread>

#include "card_test_bed.h"
#include "hostlib/registration/host_args.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "tests/hostlib/cardaccess/card_script_session.h"

namespace tessaline::cardbed {

class PumpingSink : public hostlib::testing::RecordingSink {
public:
    explicit PumpingSink(readers::QueuedDispatcher& d) : dispatcher_(d) {}
    void append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) override {
        RecordingSink::append(text, color, style, lineBreak);
        pending_ = std::string(text);
    }
    void processEvents() override {
        RecordingSink::processEvents();
        dispatcher_.runPending();
        // What a test does while events run after a given run of text.
        if (onAppend) onAppend(pending_);
    }
    std::function<void(const std::string&)> onAppend;

private:
    readers::QueuedDispatcher& dispatcher_;
    std::string pending_;
};

// procedure TestSleep(ms: Integer); waits while letting events run, as Sleep does.
inline bool testSleep(engine::TPSExec&, engine::TPSExternalProcRec& p, engine::TPSStack&,
                      engine::TPSStack& s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.GetInt(-1));
    while (std::chrono::steady_clock::now() < end) {
        hostlib::hostOf(p).console.sink().processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// function TestBool(b: Boolean): string; 'T' or 'F'.
inline bool testBool(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack& s) {
    s.SetAnsiString(-1, s.GetInt(-2) ? "T" : "F");
    return true;
}

// function TestLength(b: TVariantArray): Integer; the number of bytes.
inline bool testLength(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&,
                       engine::TPSStack& s) {
    s.SetInt(-1, static_cast<int32_t>(s.GetBuffer(-2).size()));
    return true;
}

struct ScriptBed {
    readers::QueuedDispatcher dispatcher;
    readers::TPCSC readers{dispatcher};
    PumpingSink sink{dispatcher};
    hostlib::Console console{sink};
    hostlib::HostContext host{console};
    engine::TPSScriptDebugger frame;
    hostlib::testing::RecordingMessages messages;
    shell::RunSession session{frame, host, messages};

    ScriptBed() {
        host.readers = &readers;
        readers.Start();
        auto declarations = frame.OnCompile;
        frame.OnCompile = [this, declarations](engine::TPSScript& f) {
            declarations(f);
            f.AddFunction(hostlib::testing::makeBytes, "function MakeBytes(s: string): TVariantArray;");
            f.AddFunction(hostlib::testing::testHex, "function TestHex(v: LongInt): string;");
            f.AddFunction(hostlib::testing::testBytes, "function TestBytes(b: TVariantArray): string;");
            f.AddFunction(testSleep, "procedure TestSleep(ms: Integer);", &host);
            f.AddFunction(testBool, "function TestBool(b: Boolean): string;");
            f.AddFunction(testLength, "function TestLength(b: TVariantArray): Integer;");
        };
    }

    // Lets the reader set catch up with the service (a card the bed just inserted).
    void settle() {
        for (int i = 0; i < 30; ++i)
            dispatcher.waitAndRun(std::chrono::milliseconds(10));
        readers.PollReaders();
    }

    // Runs the script with `reader` selected; the console text, or the compile messages.
    std::string run(std::string_view script, const std::string& reader = kReader0) {
        settle();
        sink.entries.clear();
        session.selectedReader = reader;
        const shell::RunOutcome outcome = session.run(script);
        if (outcome == shell::RunOutcome::CompileFailed) {
            std::string m = "compile:";
            for (const auto& l : messages.lines)
                m += " " + l;
            return m;
        }
        std::string out = sink.text();
        if (outcome == shell::RunOutcome::RunTimeError) out += "error: " + frame.ExecErrorText();
        return out;
    }
};

} // namespace tessaline::cardbed
