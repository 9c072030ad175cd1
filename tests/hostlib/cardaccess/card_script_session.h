#pragma once
// The script session of the card tests: the usual session with two probes scripts use to
// print what they got (routines of other host modules may not be there yet).
#include <cstdio>

#include "../script_session.h"

namespace tessaline::hostlib::testing {

// function TestHex(v: LongInt): string; the value as 8 hexadecimal digits.
inline bool testHex(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&,
                    engine::TPSStack& stack) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", stack.GetUInt(-2));
    stack.SetAnsiString(-1, text);
    return true;
}

// function TestBytes(b: TVariantArray): string; the buffer's bytes in hexadecimal, "-" when empty.
inline bool testBytes(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&,
                      engine::TPSStack& stack) {
    std::string bytes = stack.GetBuffer(-2), text;
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    stack.SetAnsiString(-1, text.empty() ? "-" : text);
    return true;
}

struct CardScriptSession : ScriptSession {
    CardScriptSession() {
        auto declarations = frame.OnCompile;
        frame.OnCompile = [declarations](engine::TPSScript& f) {
            declarations(f);
            f.AddFunction(testHex, "function TestHex(v: LongInt): string;");
            f.AddFunction(testBytes, "function TestBytes(b: TVariantArray): string;");
        };
    }
};

} // namespace tessaline::hostlib::testing
