#pragma once
// Routines of a loaded script: script routines with their code, and imported routines
// bound to a handler at load time.
#include <cstdint>
#include <string>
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

private:
    std::string name_;
    std::string decl_;
};

} // namespace tessaline::engine
