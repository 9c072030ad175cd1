#pragma once
// Routines of a loaded script: script routines with their code, and imported routines
// bound to a handler at load time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/container_reader.h"

namespace tessaline::engine {

class TPSExec;
class TPSStack;
class TPSExternalProcRec;

// Runs an imported routine. Arguments and the result slot are on `stack` (the result slot
// on top, then parameter 1, 2, ... below it); var arguments are pointer items. Returns
// false when the call failed; without an error raised through the VM that is error 17.
// Host code may also throw: EPSException (24), EDivByZero (15), EMathError (16), any
// other std::exception (20).
using TPSProcHandler = bool (*)(TPSExec& exec, TPSExternalProcRec& proc, TPSStack& globals, TPSStack& stack);
// Called for a registered function when the function list is cleared.
using TPSReleaseHook = void (*)(void* tag1, uintptr_t tag2);

// A built-in's rule on plain values, for the fast loop: a call entry runs it on the
// arguments where they lie, without stack items for them, and stores its result. The
// routine's stack handler runs the very same function, so the rule has one definition.
// A rule that throws has changed nothing: the call then runs through the handler, which
// raises the error where the call is.
struct DirectRule {
    enum class Shape : uint8_t {
        None,
        TextToInt,        // Length(s), StrToInt(s)
        TextToText,       // UpperCase(s), Trim(s) ...
        TextTextToInt,    // Pos(sub, s)
        TextIntIntToText, // Copy(s, from, count)
        Int64ToText,      // IntToStr(i)
    };
    Shape shape = Shape::None;
    int32_t (*textToInt)(std::string_view) = nullptr;
    std::string (*textToText)(std::string_view) = nullptr;
    int32_t (*textTextToInt)(std::string_view, std::string_view) = nullptr;
    std::string (*textIntIntToText)(std::string_view, int32_t, int32_t) = nullptr;
    std::string (*int64ToText)(int64_t) = nullptr;

    // Parameter count; the types of parameter j (1-based) and of the result.
    uint32_t params() const;
    BaseType param(uint32_t j) const;
    BaseType result() const;
};

class TPSProcRec {
public:
    virtual ~TPSProcRec() = default;
    const std::vector<Attribute>& attributes() const { return attributes_; }
    void setAttributes(std::vector<Attribute> a) { attributes_ = std::move(a); }
    virtual bool imported() const = 0;

private:
    std::vector<Attribute> attributes_;
};

class TPSInternalProcRec : public TPSProcRec {
public:
    TPSInternalProcRec(std::string code, std::string exportName, std::string exportDecl);
    bool imported() const override { return false; }
    const std::string& code() const { return code_; }
    const std::string& exportName() const { return exportName_; }
    uint32_t exportNameHash() const { return exportHash_; }
    const std::string& exportDecl() const { return exportDecl_; }

private:
    std::string code_;
    std::string exportName_;
    uint32_t exportHash_;
    std::string exportDecl_;
};

class TPSExternalProcRec : public TPSProcRec {
public:
    TPSExternalProcRec(std::string name, std::string decl) : name_(std::move(name)), decl_(std::move(decl)) {}
    bool imported() const override { return true; }
    const std::string& name() const { return name_; }
    // The binding text: a call-mode text, or a special import text ("dll:...", "class:...").
    const std::string& decl() const { return decl_; }

    TPSProcHandler handler = nullptr;
    void* tag1 = nullptr;
    uintptr_t tag2 = 0;
    // Set by delayed imports whose library or symbol could not be found.
    bool failed = false;
    // The handler reads its by-value arguments only through the stack accessors (which
    // follow pointer items to their targets), never writes them and runs no script code:
    // the fast loop may then pass it a string variable itself instead of a copy.
    bool readsArguments = false;
    // The routine's rule on plain values, when it has one (nullptr otherwise).
    const DirectRule* direct = nullptr;

private:
    std::string name_;
    std::string decl_;
};

} // namespace tessaline::engine
