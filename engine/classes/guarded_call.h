#pragma once
// The error rules of calls into class members and interface methods: a call that cannot be
// made (nil, freed or unsuitable object) is "Could not call proc"; an exception object
// becomes a custom error with its message alone; anything else raised, a custom error
// "Could not call proc". Errors the VM raised itself pass unchanged.
#include <exception>
#include <string>

#include "engine/stdlib/errors.h"
#include "engine/vm/errors.h"

namespace tessaline::engine {

// Thrown by member and method adapters when the call cannot be made: the call fails with
// "Could not call proc".
struct MemberCallFailed {};

// Runs f; false when it threw MemberCallFailed (the VM then raises error 17).
template <typename F> bool RunGuarded(F&& f) {
    try {
        f();
        return true;
    } catch (const MemberCallFailed&) {
        return false;
    } catch (const VmError&) {
        throw;
    } catch (const stdlib::StdlibError& e) {
        throw EPSException(e.param().empty() ? std::string(e.what()) : e.param());
    } catch (const EPSException&) {
        throw;
    } catch (const std::exception& e) {
        throw EPSException(e.what());
    } catch (...) {
        throw EPSException("Could not call proc");
    }
}

} // namespace tessaline::engine
