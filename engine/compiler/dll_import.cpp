/*
 * Splits the text of an external declaration into function, library, calling convention and
 * delay-load flag, and packs them into one binary string that is registered as a special import.
 * The convention word is looked up in a small table, and the parameter declaration supplies the
 * tail of the string. Malformed text is reported through MakeError and yields null.
 */
#include "engine/compiler/dll_import.h"

namespace tessaline::engine {

namespace {
bool conventionFor(const std::string& upper, CallingConvention& out) {
    static const std::pair<const char*, CallingConvention> kWords[] = {
        {"STDCALL", CallingConvention::Stdcall},
        {"CDECL", CallingConvention::Cdecl},
        {"REGISTER", CallingConvention::Register},
        {"PASCAL", CallingConvention::Pascal},
    };
    for (auto& [w, c] : kWords)
        if (upper == w) {
            out = c;
            return true;
        }
    return false;
}
} // namespace

TPSRegProc* DllExternalProc(TPSPascalCompiler& compiler, const TPSParametersDecl& decl, const std::string&,
                            const std::string& text) {
    size_t at = text.rfind('@');
    if (at == std::string::npos) {
        compiler.MakeError(CompilerError::CustomError, "Invalid External");
        return nullptr;
    }
    std::string function = text.substr(0, at);
    std::string rest = text.substr(at + 1);
    std::string library = rest;
    CallingConvention conv = CallingConvention::Register;
    bool delayLoad = false;
    // The library name ends at the first blank; without options the convention stays Register.
    if (size_t blank = rest.find(' '); blank != std::string::npos) {
        library = rest.substr(0, blank);
        std::string options = nameUpper(rest.substr(blank + 1));
        std::string word = options;
        std::string after;
        if (size_t b2 = options.find(' '); b2 != std::string::npos) {
            word = options.substr(0, b2);
            after = options.substr(b2 + 1);
        }
        if (!conventionFor(word, conv) || (!after.empty() && after != "DELAYLOAD")) {
            compiler.MakeError(CompilerError::CustomError, "Invalid Calling Convention");
            return nullptr;
        }
        delayLoad = after == "DELAYLOAD";
    }
    // The convention and the flag are raw bytes that can be 0, so this string must be handled by
    // length. Stdcall with DELAYLOAD appends the bytes 3 and 1.
    std::string binding = "dll:" + library;
    binding.push_back('\0');
    binding += function;
    binding.push_back('\0');
    binding.push_back(static_cast<char>(conv));
    binding.push_back(static_cast<char>(delayLoad ? 1 : 0));
    binding += decl.callMode();
    return compiler.AddSpecialImport(decl, std::move(binding));
}

} // namespace tessaline::engine
