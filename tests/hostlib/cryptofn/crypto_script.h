#pragma once
// Scripts that call the cryptographic routines, with two test-only helpers declared
// beside the host's routines: H('0A 1B ...') makes a buffer from hexadecimal text and
// HexOf(buffer) gives its bytes as upper-case hexadecimal digits without blanks.
#include <string>
#include <string_view>

#include "crypto/bytes.h"
#include "script_session.h"

namespace tessaline::hostlib::testing {

class CryptoScript {
public:
    CryptoScript();

    // Runs a whole script; its console text or the failure as ScriptSession::run gives it.
    std::string run(std::string_view script) { return session_.run(script); }
    // The hexadecimal value of one buffer expression, e.g. "CalcSHA1(H('616263'))".
    std::string hexOf(std::string_view expression);
    // A routine called with buffer arguments given as bytes: "Name(H('..'), H('..'))".
    std::string call(std::string_view routine, std::initializer_list<crypto::ByteView> args);

private:
    ScriptSession session_;
};

// H('...') of these bytes.
std::string hexLiteral(crypto::ByteView bytes);

} // namespace tessaline::hostlib::testing
