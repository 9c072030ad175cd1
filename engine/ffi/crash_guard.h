#pragma once
// Runs foreign code so that a crash inside it (a bad pointer, an illegal instruction, a
// division fault) becomes a failed call instead of ending the whole program. Signals
// raised outside a guarded call keep their normal effect.
#include <functional>
#include <string>

namespace tessaline::engine::ffi {

// Runs `fn`; returns false with a description in `error` when it raised SIGSEGV, SIGBUS,
// SIGILL or SIGFPE. Not reentrant across threads for the same call; nesting is allowed.
bool runGuarded(const std::function<void()>& fn, std::string* error);

} // namespace tessaline::engine::ffi
