/*
 * Builds the script text for the cryptographic tests and supplies the two helper functions those
 * scripts use. The constructor adds the helpers to the session's compile step, so they are
 * available in every script run afterwards. Arguments travel into a script as hexadecimal literals
 * and results come back as hexadecimal console text.
 */
#include "crypto_script.h"

#include "tests/crypto/oracle.h"

namespace tessaline::hostlib::testing {

namespace {

// The result sits at the top of the stack, -1, and the single argument below it at -2; toHex uses
// the same layout.
bool fromHex(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack& s) {
    const crypto::Bytes b = crypto::test::hex(s.GetAnsiString(-2));
    s.SetBuffer(-1, {reinterpret_cast<const char*>(b.data()), b.size()});
    return true;
}

bool toHex(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack& s) {
    const std::string b = s.GetBuffer(-2);
    s.SetAnsiString(-1, crypto::test::toHex({reinterpret_cast<const uint8_t*>(b.data()), b.size()}));
    return true;
}

} // namespace

CryptoScript::CryptoScript() {
    // The handler is copied before the field is replaced. Calling it through the field would make
    // the new handler call itself without end.
    auto declarations = session_.frame.OnCompile;
    session_.frame.OnCompile = [declarations](engine::TPSScript& f) {
        declarations(f);
        f.AddFunction(fromHex, "function H(s: string): TVariantArray;");
        f.AddFunction(toHex, "function HexOf(b: TVariantArray): string;");
    };
}

std::string CryptoScript::hexOf(std::string_view expression) {
    std::string out = run("begin WriteLn(HexOf(" + std::string(expression) + ")); end.");
    // Removes only the line end added by WriteLn, so an empty buffer gives an empty string.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string CryptoScript::call(std::string_view routine, std::initializer_list<crypto::ByteView> args) {
    std::string e(routine);
    e += "(";
    bool first = true;
    for (auto a : args) {
        if (!first) e += ", ";
        first = false;
        e += hexLiteral(a);
    }
    return hexOf(e + ")");
}

std::string hexLiteral(crypto::ByteView bytes) {
    return "H('" + crypto::test::toHex(bytes) + "')";
}

} // namespace tessaline::hostlib::testing
